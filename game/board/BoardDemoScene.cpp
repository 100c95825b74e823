/*
 * Puts one board in the middle of an otherwise empty scene and plays sounds for what the board
 * reports. The scene passes itself to the board as its listener, so the board's events come back
 * to the callbacks here. With autoplay a timer asks the board for moves.
 */
#include "game/board/BoardDemoScene.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "game/app/SoundManger.h"
#include "game/board/BoardLayer.h"

#include <cstdio>  // snprintf for the summary line

namespace {

constexpr float kAutoplayIntervalSec = 0.5f;

}  // namespace

BoardDemoScene* BoardDemoScene::create(bool autoplay) {
    auto* scene = new BoardDemoScene();
    if (!scene->initDemo(autoplay)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool BoardDemoScene::initDemo(bool autoplay) {
    if (!eng::Scene::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    if (auto* backdrop = eng::LayerColor::create(eng::Color4B{12, 14, 30, 255})) {
        addChild(backdrop, -1);
    }
    BoardLayer* board = BoardLayer::create(5, false, ConfigCopyData{}, false, this);
    // Without a board the scene is useless, so creation fails as a whole and create returns null.
    if (board == nullptr) return false;
    const eng::Size size = board->getBgSize();
    // Half of the space left over on each axis, added to the visible origin, centres the board.
    board->setPosition(origin.x + (visible.width - size.width) / 2,
                       origin.y + (visible.height - size.height) / 2);
    addChild(board);
    m_board = board;
    if (autoplay) {
        schedule(
            [board](float) {
                // Asked every half second, but a move is played only when the board is idle, so
                // automatic moves do not pile up on a running chain.
                if (!board->isBusy()) board->quickCombo(1);
            },
            kAutoplayIntervalSec, "autoplay");
    }
    return true;
}

std::string BoardDemoScene::summaryLine(const BoardStats& stats) {
    char line[160];
    // Five numbers of 11 characters each still fit in the buffer.
    std::snprintf(line, sizeof line,
                  "board: moves %d, waves %d, gems %d, specials made %d, specials fired %d",
                  stats.moves, stats.waves, stats.gems, stats.specialsMade, stats.specialsFired);
    return line;
}

std::string BoardDemoScene::getSummaryLine() const {
    const BoardLayer* board = getBoard();
    // Without a board the line is still complete, with the default statistics.
    return board == nullptr ? summaryLine(BoardStats{}) : summaryLine(board->getStats());
}

void BoardDemoScene::onCombo(int count, bool) {
    // The sounds stop at 10: a combo of 13 plays "combo10.mp3".
    const int sound = count < 10 ? count : 10;
    SoundManger::getInstance()->playEffect("combo" + std::to_string(sound) + ".mp3");
}

void BoardDemoScene::onExplosiveCombo() {
    SoundManger::getInstance()->playEffect("bomb.mp3");
}

void BoardDemoScene::onRowColumnRemoveCombo() {
    SoundManger::getInstance()->playEffect("tenline.mp3");
}

void BoardDemoScene::onHypercubeCombo() {
    SoundManger::getInstance()->playEffect("lightball.mp3");
}

void BoardDemoScene::onMonsterAttackWall(MonsterNode*, int damage, bool) {
    eng::log("BoardDemoScene: the wall would take %d damage; the demo has no wall", damage);
}
