/*
 * Turns numbered picture names into timed actions for the skill effects. The getters pass a
 * prefix, a frame range and a frame time to build, which spells out the names through frameName
 * and hands the list to framesAction, where the sprite-frame cache is searched. Effects with two
 * parts join two such actions in a sequence. No state is kept between calls, but the pictures
 * should be registered before a getter is called, since the search happens then and not during
 * playback.
 */
#include "game/battle/SkillAnimation.h"

#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"

#include <cstdio>

std::string SkillAnimation::frameName(const std::string& prefix, int n) {
    char number[16];
    // The number is padded to two digits, so "melt" with 7 gives "melt_07.png".
    std::snprintf(number, sizeof number, "%02d", n);
    return prefix + "_" + number + ".png";
}

eng::FiniteTimeAction* SkillAnimation::framesAction(const std::vector<std::string>& frames,
                                                    float delaySec) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    std::vector<eng::SpriteFrame*> found;
    found.reserve(frames.size());
    for (const std::string& name : frames) {
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) found.push_back(frame);
    }
    // The wait is worked out from the requested names, not the found ones. When only some are
    // missing the animation gets shorter: 20 of 23 frames at 0.03 s last 0.6 s instead of 0.69 s.
    if (found.empty()) return eng::DelayTime::create(delaySec * static_cast<float>(frames.size()));
    return eng::Animate::create(eng::Animation::create(found, delaySec));
}

eng::FiniteTimeAction* SkillAnimation::build(const std::string& prefix, int first, int last,
                                             float delaySec) {
    std::vector<std::string> frames;
    // Both ends are included; a last below first gives an empty list and so a wait of 0 s.
    for (int n = first; n <= last; ++n) frames.push_back(frameName(prefix, n));
    return framesAction(frames, delaySec);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule1() {
    return build("melt", 1, 23, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateGreen1() {
    return build("timbo", 1, 15, 0.05f);
}
// Same prefix as getSkillAnimateGreen1 but a separate range: 21 frames, 2.1 s.
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateGreen1_2() {
    return build("timbo", 26, 46, 0.1f);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateYellow1(float seconds) {
    eng::FiniteTimeAction* opening = build("shield", 1, 6, 0.03f);
    // The 7 is the number of frames in shield 7..13 and the 0.03 their frame time, so these must
    // change together with the build call below.
    const float loopSec = 7 * 0.03f;
    const float rest = seconds - opening->getDuration();
    // Only whole loops are played, rounded down. For 5 s the opening takes 0.18 s, the remaining
    // 4.82 s hold 22 loops of 0.21 s, and the effect ends at 4.8 s.
    const unsigned loops = rest > 0.0f ? static_cast<unsigned>(rest / loopSec) : 0u;
    if (loops == 0) return opening;
    return eng::Sequence::create(opening, eng::Repeat::create(build("shield", 7, 13, 0.03f), loops),
                                 nullptr);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateYellow1_2(int defenStatus) {
    if (defenStatus == 1) return build("defenseball", 11, 18, 0.1f);
    if (defenStatus == 2) return build("defenseball", 19, 25, 0.1f);
    // Any value other than 1 or 2 gets the opening.
    return build("defenseball", 1, 10, 0.1f);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed1(bool bomb) {
    eng::FiniteTimeAction* ball = build("fireball", 1, 8, 0.03f);
    if (!bomb) return ball;
    // The ball takes 0.24 s and the blast 0.3 s, 0.54 s together.
    return eng::Sequence::create(ball, build("bomb", 1, 10, 0.03f), nullptr);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule2() {
    // Numbering starts at 0 here, so this is 13 frames, not 12.
    return build("ice", 0, 12, 0.05f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule2_2() {
    return build("ice", 20, 33, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateGreen2() {
    return build("operation", 1, 14, 0.1f);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateYellow2() {
    // The rock runs 0.65 s before the 0.39 s of the second part begins.
    return eng::Sequence::create(build("rock", 0, 12, 0.05f), build("vertigo", 0, 12, 0.03f),
                                 nullptr);
}

eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed2() {
    return build("detonate", 1, 23, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule3() {
    return build("lifelight", 0, 17, 0.1f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateGreen3() {
    return build("toxicsmog", 1, 15, 0.05f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateYellow3() {
    return build("greedy", 1, 10, 0.05f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed3() {
    return build("hellfire", 1, 11, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed3_2() {
    return build("hellfire", 15, 26, 0.1f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed3Pvp() {
    // The prefix has an underscore of its own; the first name is "enemy_FIRE-PAD_01.png".
    return build("enemy_FIRE-PAD", 1, 8, 0.1f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule4() {
    return build("freeze", 1, 14, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateBule4_2() {
    return build("freeze", 16, 22, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateGreen4() {
    return build("ignite", 1, 40, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateYellow4() {
    return build("alchemy", 1, 32, 0.03f);
}
eng::FiniteTimeAction* SkillAnimation::getSkillAnimateRed4() {
    return build("redawake", 1, 7, 0.15f);
}
