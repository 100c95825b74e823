/*
 * Animates the side buttons by laying looping sprites over them, in a node of their own, instead
 * of changing the buttons. The first setTwoBtnIsShow(true) creates that node and schedules
 * doAction, which measures where each button's "sp" picture sits, puts sprites there, starts their
 * loops and finally hides the still pictures. From then on m_batchNode doubles as the mark that
 * the decorations are set up, so later calls only switch visibility.
 */
#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/app/ScreenAdaptation.h"
#include "game/player/TopDataLayer.h"

#include <cstdio>  // snprintf for the numbered frame names
#include <vector>

// The side buttons' visibility and their animated decorations.

namespace {

// The decorations' pictures are frames of the menu's animation sheet, which the launch loading
// has normally put in the cache already.
const char* const kDecorationSheet = "selectModeAnimation.plist";
const char* const kDecorationTexture = "selectModeAnimation.png";

eng::Node* seek(eng::Node* node, const char* name) {
    return ScreenAdaptation::seekNodeByName(node, name);
}

// Frames named by format with n for n in [first, last], delaySec each; null when none exists.
eng::Animate* frameAnimation(const char* format, int first, int last, float delaySec) {
    // A frame missing from the cache is skipped, so the animation gets shorter rather than showing
    // a gap.
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int n = first; n <= last; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return eng::Animate::create(eng::Animation::create(frames, delaySec));
}

// The frames of "daysign0001.png" to "daysign0010.png".
eng::Animate* signAnimation(float delaySec) {
    // The pattern has three fixed zeros, so 9 gives "daysign0009.png" but 10 would give
    // "daysign00010.png"; the tenth frame is therefore fetched by its full name below.
    eng::Animate* nine = frameAnimation("daysign000%d.png", 1, 9, delaySec);
    if (nine == nullptr) return nullptr;
    std::vector<eng::SpriteFrame*> frames;
    for (const auto& frame : nine->getAnimation()->getFrames()) frames.push_back(frame.get());
    if (eng::SpriteFrame* tenth =
            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("daysign0010.png")) {
        frames.push_back(tenth);
    }
    return eng::Animate::create(eng::Animation::create(frames, delaySec));
}

// animation, then pauseSec, forever.
void loop(eng::Node* node, eng::Animate* animation, float pauseSec) {
    // Without an animation the node simply keeps its still first picture.
    if (node == nullptr || animation == nullptr) return;
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create(animation, eng::DelayTime::create(pauseSec), nullptr)));
}

// Seven frames at 1/12 s last about 0.583 s. Each call builds a new action, so two nodes never
// share one.
eng::Animate* starAnimation() {
    return frameAnimation("starMC%d.png", 1, 7, 1.0f / 12.0f);
}

}  // namespace

// Hides only the "sp" pictures; the buttons around them stay as they are.
void TopDataLayer::hideActionImage() {
    for (const char* name : {"sign", "task", "turnTable"}) {
        if (eng::Node* picture = seek(seek(m_root, name), "sp")) picture->setVisible(false);
    }
    if (eng::Node* picture = seek(m_recharge, "sp")) picture->setVisible(false);
}

void TopDataLayer::setTwoBtnIsShow(bool show) {
    m_twoBtnShown = show;
    for (const char* name : {"sign", "task", "turnTable", "achieve", "list"}) {
        if (eng::Node* node = seek(m_root, name)) node->setVisible(show);
    }
    // The decorations are not children of the buttons, so hiding the buttons would leave them on
    // screen.
    if (m_batchNode != nullptr) m_batchNode->setVisible(show);
    if (eng::Node* rank = seek(m_root, "gameCenterRank")) rank->setVisible(false);
    // Set before doAction runs, m_batchNode also stops a quick hide and show within the 0.1 s from
    // scheduling it twice.
    if (!show || m_batchNode != nullptr) return;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kDecorationSheet)) {
        frames->addSpriteFramesWithFile(kDecorationSheet, kDecorationTexture);
    }
    m_batchNode = eng::Node::create();
    m_batchNode->setPosition(0.0f, 0.0f);
    addChild(m_batchNode, 0, "batchNode");
    scheduleOnce([this](float dtSec) { doAction(dtSec); }, 0.1f, "doAction");
}

// Goes through world space because the picture and the decorations have different parents. The
// result is a snapshot: a button moved later leaves its decorations behind. m_batchNode must exist
// already.
eng::Vec2 TopDataLayer::decorationPlace(eng::Node* button) const {
    eng::Node* picture = seek(button, "sp");
    if (picture == nullptr || picture->getParent() == nullptr) return eng::Vec2();
    eng::Vec2 world = picture->getParent()->convertToWorldSpace(picture->getPosition());
    return m_batchNode->convertToNodeSpace(world);
}

eng::Node* TopDataLayer::addDecoration(const std::string& frame, const eng::Vec2& place) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(place);
    m_batchNode->addChild(sprite);
    return sprite;
}

void TopDataLayer::doAction(float) {
    if (m_batchNode == nullptr) return;
    if (eng::Node* sign = seek(m_root, "sign")) {
        eng::Vec2 place = decorationPlace(sign);
        DoStarAntion(addDecoration("starMC1.png", place), nullptr, 2.0f);
        // Ten frames of 0.058333 s, eight of 0.0729167 s and the star's seven of 1/12 s each last
        // about 0.583 s; with the shared 2 s pause all three loops repeat every 2.583 s and stay
        // in step. Change one timing and they drift apart.
        loop(addDecoration("daysign0001.png", place + eng::Vec2(-5.0f, 10.0f)),
             signAnimation(0.058333f), 2.0f);
        loop(addDecoration("daysignFont1.png", place),
             frameAnimation("daysignFont%d.png", 1, 8, 0.0729167f), 2.0f);
    }
    if (eng::Node* task = seek(m_root, "task")) {
        eng::Vec2 place = decorationPlace(task);
        // Nine frames take about 0.583 s, and 1.25 s of pause gives 1.833 s, the same cycle as the
        // star pair below (0.583 + 1.0 + 0.25).
        loop(addDecoration("taskPancle1.png", place),
             frameAnimation("taskPancle%d.png", 1, 9, 0.0648148f), 1.25f);
        DoStarAntion(addDecoration("taskPancle1.png", place + eng::Vec2(-20.0f, -10.0f)),
                     addDecoration("taskPancle1.png", place + eng::Vec2(10.0f, 5.0f)), 1.0f);
    }
    if (eng::Node* turnTable = seek(m_root, "turnTable")) {
        DoStarAntion(addDecoration("starMC1.png", decorationPlace(turnTable)), nullptr, 1.0f);
    }
    // setNeedShowButton sets m_recharge and clears it when no rewards are left, in which case no
    // stars are added here.
    if (m_recharge != nullptr) {
        eng::Vec2 place = decorationPlace(m_recharge);
        DoStarAntion(addDecoration("starMC1.png", place),
                     addDecoration("starMC1.png", place + eng::Vec2(40.0f, -20.0f)), 2.5f);
    }
    // Comes last, once the sprites that replace the still pictures are in place.
    hideActionImage();
}

// With two nodes, both cycles last the animation plus pause plus 0.25 s: the first waits the extra
// quarter second at its end, the second at its start. The second therefore stays 0.25 s behind
// however long they run.
void TopDataLayer::DoStarAntion(eng::Node* node, eng::Node* second, float pause) {
    loop(node, starAnimation(), second != nullptr ? pause + 0.25f : pause);
    if (second == nullptr) return;
    eng::Animate* animation = starAnimation();
    if (animation == nullptr) return;
    second->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.25f), animation, eng::DelayTime::create(pause), nullptr)));
}
