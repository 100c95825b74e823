/*
 * Drives a paged popup from one counter, m_page. The next and previous buttons move the counter
 * within 1 to kPages and call showPage, which works out the picture names from it and changes the
 * existing sprites in place. Closing is accepted once: it resumes the battle and then has the
 * popup removed.
 */
#include "game/battle/GameHelp.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameOverLayout.h"
#include "game/battle/GameScene.h"

#include <algorithm>
#include <cstdio>

namespace {

// The format must take exactly one int; a result longer than 31 characters is cut off.
std::string pictureName(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

GameHelp* GameHelp::create(GameScene* scene) {
    auto* layer = new GameHelp();
    if (!layer->initWithScene(scene)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Also runs when initWithScene fails, because create deletes the popup then.
GameHelp::~GameHelp() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::getInstance()->removeTextureForKey("GameHelp.png");
}

bool GameHelp::initWithScene(GameScene* scene) {
    // Comes before the layout is loaded and the first page shown, as showPage sets frames by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, "GameHelp.png");
    if (!CommonActionLayer::init()) return false;
    setName("GameHelp");
    m_scene = scene;
    m_rootNode = ScreenAdaptation::createCsbNode("GameHelp.csb", false);
    // A missing layout is not a failure: the popup exists without buttons or pages, and showPage
    // tests for the same case.
    if (m_rootNode == nullptr) return true;
    addChild(m_rootNode, 0, "rootNode");
    GameOverLayout::onClick(m_rootNode, "next", [this](eng::Ref* s) { nextCallback(s); });
    GameOverLayout::onClick(m_rootNode, "previous", [this](eng::Ref* s) { previousCallback(s); });
    GameOverLayout::onClick(m_rootNode, "close", [this](eng::Ref* s) { closeCallback(s); });
    showPage();
    return true;
}

void GameHelp::showPage() {
    if (m_rootNode == nullptr) return;
    const bool last = m_page == kPages;
    // Page 3 gives "Help_Frame05.png", "Help_Frame06.png" and "Help_Text03.png". For the last page
    // names are formed too but not used, as the sprites are hidden there.
    const std::pair<const char*, std::string> sprites[] = {
        {"help_1", pictureName("Help_Frame%02d.png", 2 * m_page - 1)},
        {"help_2", pictureName("Help_Frame%02d.png", 2 * m_page)},
        {"helpSrc", pictureName("Help_Text%02d.png", m_page)}};
    for (const auto& [name, frame] : sprites) {
        auto* sprite =
            dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(m_rootNode, name));
        if (sprite == nullptr) continue;
        sprite->setVisible(!last);
        if (!last) sprite->setSpriteFrame(frame);
    }
    // Going back from the last page must take the closing picture away, or it would cover the
    // page's own pictures.
    if (!last) {
        removeChildByName("prop");
        return;
    }
    // Pressing next on page 5 leaves the counter at 5 and comes here again; this test prevents a
    // second copy of the picture.
    if (getChildByName("prop") != nullptr) return;
    if (auto* prop = eng::Sprite::createWithSpriteFrameName("Help_Frame09.png")) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        prop->setPosition(0.5f * visible.width, 0.42f * visible.height);
        addChild(prop, 1, "prop");
    }
}

void GameHelp::nextCallback(eng::Ref*) {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    m_page = std::min(m_page + 1, kPages);
    showPage();
}

void GameHelp::previousCallback(eng::Ref*) {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    m_page = std::max(m_page - 1, 1);
    showPage();
}

void GameHelp::closeCallback(eng::Ref*) {
    // A second click must not resume the battle again.
    if (m_closed) return;
    m_closed = true;
    SoundManger::getInstance()->playEffect("switch_turnoff.mp3");
    if (m_scene != nullptr) m_scene->setGameSceneResume();
    removeColorLayerAndSelf();
}
