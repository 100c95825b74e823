/*
 * Plays a timed show on the node it is added to and then removes itself. Setup adds only the
 * optional snapshot and the particle burst; a one-shot timer then runs loadUi, which adds the veil
 * and the sprites, gives each moving sprite its own actions and starts the timer for popScene. The
 * sprites are not synchronised with one another: their durations are merely chosen to fit
 * together, so changing one means checking the others and the 1.4 s limit. Picture names come from
 * the fairy number, through colourIndex for particles and circle, directly for title and fairy.
 */
#include "game/battle/FairySkillReveal.h"

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/battle/SkillAnimation.h"

#include <cstdio>

namespace {

// The added 4 and second modulo keep the index within 0 to 3 for negative numbers too, as % takes
// the sign of its left side: -1 gives -1, then 3. Fairy 6 gives 2, green.
int colourIndex(int fairyNumber) {
    return ((fairyNumber % 4) + 4) % 4;  // 0 red, 1 blue, 2 green, 3 yellow
}

}  // namespace

FairySkillReveal* FairySkillReveal::create(eng::Sprite* snapshot, int fairyNumber, bool mirrored) {
    auto* layer = new FairySkillReveal();
    if (!layer->initWithFairy(snapshot, fairyNumber, mirrored)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A reveal that cannot be made still leaves the caller a scene, just an empty one.
eng::Scene* FairySkillReveal::createScene(eng::Sprite* snapshot, int fairyNumber) {
    eng::Scene* scene = eng::Scene::create();
    FairySkillReveal* reveal = create(snapshot, fairyNumber, false);
    if (scene == nullptr || reveal == nullptr) return scene;
    scene->addChild(reveal);
    return scene;
}

std::string FairySkillReveal::particleFileFor(int fairyNumber) {
    // Ordered by colourIndex, so red comes first; fairyColorType, which starts with blue at 1,
    // must not be used as an index here.
    static const char* const kFiles[4] = {"hong.plist", "lan.plist", "nv.plist", "huang.plist"};
    return kFiles[colourIndex(fairyNumber)];
}

std::string FairySkillReveal::circlePictureFor(int fairyNumber) {
    static const char* const kCircles[4] = {"4_red_method_matrix.png", "4_blue_method_matrix.png",
                                            "4_green_method_matrix.png",
                                            "4_yellow_method_matrix.png"};
    return kCircles[colourIndex(fairyNumber)];
}

// Fairy 7 gives "2_skill_name_07.png", fairy 12 "2_skill_name_12.png".
std::string FairySkillReveal::titlePictureFor(int fairyNumber) {
    char name[40];
    std::snprintf(name, sizeof name,
                  fairyNumber <= 9 ? "2_skill_name_0%d.png" : "2_skill_name_%d.png", fairyNumber);
    return name;
}

bool FairySkillReveal::initWithFairy(eng::Sprite* snapshot, int fairyNumber, bool mirrored) {
    if (!eng::Layer::init()) return false;
    m_fairyNumber = fairyNumber;
    m_mirrored = mirrored;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (snapshot != nullptr) {
        snapshot->setFlippedY(true);
        snapshot->setPosition(0.5f * visible.width, 0.5f * visible.height);
        addChild(snapshot);
    }
    // The burst is optional: if it cannot be created, the rest of the reveal still plays.
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create(particleFileFor(fairyNumber))) {
        burst->setPosition(0.5f * visible.width - 100.0f, 0.5f * visible.height);
        addChild(burst, 1);
    }
    scheduleOnce([this](float) { loadUi(); }, 0.1f, "loadUi");
    return true;
}

void FairySkillReveal::loadUi() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    m_built = true;
    auto* veil = eng::LayerColor::create({0, 0, 0, 100}, w, h);
    addChild(veil, 0);

    auto* title = eng::Sprite::create(titlePictureFor(m_fairyNumber));
    title->setFlippedX(m_mirrored);
    const float titleWidth = title->getContentSize().width;
    // Starts just beyond the right edge and rests with its left edge at a fifth of the width. With
    // w = 640 and a title 200 wide, the centre goes from 740 to 228 and finally to -128. The
    // sequence takes 0.1 + 0.3 + 0.8 + 0.1 = 1.3 s, within the 1.4 s the layer has left.
    title->setPosition(w + 0.5f * titleWidth, 0.2f * h);
    addChild(title, 3);
    title->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.1f),
        eng::MoveTo::create(0.3f, {0.2f * w + 0.5f * titleWidth, 0.2f * h}),
        eng::DelayTime::create(0.8f), eng::MoveTo::create(0.1f, {-0.2f * w, 0.2f * h}), nullptr));

    auto* circle = eng::Sprite::create(circlePictureFor(m_fairyNumber));
    circle->setPosition(0.7f * w, 0.5f * h);
    // Starts transparent so that the fade-in has something to do.
    circle->setOpacity(0);
    addChild(circle, 1);
    circle->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.3f), eng::DelayTime::create(0.8f),
        eng::MoveTo::create(0.1f, {w + 0.5f * circle->getContentSize().width, 0.5f * h}), nullptr));
    // Runs beside the sequence above. Five turns of 0.3 s last 1.5 s, longer than the layer does,
    // so the circle never stops turning in view.
    circle->runAction(eng::Repeat::create(eng::RotateBy::create(0.3f, 15.0f), 5));

    char fairyPicture[24];
    std::snprintf(fairyPicture, sizeof fairyPicture, "%d.png", 100000 + m_fairyNumber);
    auto* fairy = eng::Sprite::create(fairyPicture);
    fairy->setScale(2.5f);
    // getContentSize leaves out the node's own scale, hence the factor 2.5: a picture 100 wide
    // starts centred at -125, wholly off the left edge.
    fairy->setPosition(-0.5f * fairy->getContentSize().width * 2.5f, 0.5f * h);
    addChild(fairy, 2);
    // Each shake is relative to the one before. Together they come to (-10, 10), so the fairy ends
    // slightly off its resting place. Slide, pause and five shakes take 0.3 + 0.8 + 0.25 = 1.35 s,
    // just inside the 1.4 s.
    const eng::Vec2 shakes[5] = {{-10, 20}, {20, -10}, {-15, 20}, {10, -25}, {-15, 5}};
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::EaseSineOut::create(eng::MoveTo::create(0.3f, {0.72f * w, 0.5f * h})),
        eng::DelayTime::create(0.8f)};
    for (const eng::Vec2& shake : shakes) steps.push_back(eng::MoveBy::create(0.05f, shake));
    fairy->runAction(eng::Sequence::create(steps));

    auto* flash = eng::Sprite::createWithSpriteFrameName("guang1.png");
    flash->setPosition(0.66f * w, 0.53f * h);
    flash->setVisible(false);
    addChild(flash, 4);
    std::vector<std::string> frames;
    for (int i = 1; i <= 9; ++i) frames.push_back("guang" + std::to_string(i) + ".png");
    // The flash stays hidden for 0.3 s, exactly the length of the fairy's slide, so it appears as
    // the fairy arrives.
    flash->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::Show::create(),
                                           SkillAnimation::framesAction(frames, 0.08f),
                                           eng::RemoveSelf::create(), nullptr));
    scheduleOnce([this](float) { popScene(); }, 1.4f, "popScene");
}

// Leaving the parent can release the last reference to the layer, so nothing may use its members
// after this call.
void FairySkillReveal::popScene() {
    removeFromParent();
}
