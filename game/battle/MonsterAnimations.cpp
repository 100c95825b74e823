/*
 * Turns a texture name and a range of frame numbers into an animation action, by way of frame
 * names looked up in the shared sprite frame cache.
 */
#include "game/battle/MonsterAnimations.h"

#include "engine/action/Animate.h"
#include "engine/action/DelayTime.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "game/battle/MonsterData.h"

namespace monster_anim {

// Both ends count, and the names aren't checked against the cache. A last below first gives an
// empty list.
std::vector<std::string> numberedFrames(const std::string& texture, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(MonsterData::frameName(texture, i));
    return names;
}

// Stops at the first gap: with frames 1 to 4 and 6 loaded, asking for 1 to 8 gives four names.
std::vector<std::string> existingFrames(const std::string& texture, int first, int last) {
    std::vector<std::string> names;
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int i = first; i <= last; ++i) {
        std::string name = MonsterData::frameName(texture, i);
        if (cache->getSpriteFrameByName(name) == nullptr) break;
        names.push_back(std::move(name));
    }
    return names;
}

// Skips missing frames and carries on, so the animation may be shorter than the list.
eng::Animation* build(const std::vector<std::string>& names, float delaySec) {
    std::vector<eng::SpriteFrame*> frames;
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const std::string& name : names) {
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    return eng::Animation::create(frames, delaySec);
}

eng::FiniteTimeAction* playOnce(eng::Animation* animation, int frameCount, float delaySec) {
    if (animation == nullptr || animation->getFrames().empty()) {
        // Keeps the timing when there is nothing to draw: 8 frames at 0.1 s wait 0.8 s.
        return eng::DelayTime::create(static_cast<float>(frameCount) * delaySec);
    }
    return eng::Animate::create(animation);
}

eng::FiniteTimeAction* playFrames(const std::string& texture, int first, int last, float delaySec) {
    return playOnce(build(numberedFrames(texture, first, last), delaySec), last - first + 1,
                    delaySec);
}

}  // namespace monster_anim
