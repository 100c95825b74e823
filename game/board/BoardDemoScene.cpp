#include "game/board/BoardDemoScene.h"

#include "engine/core/Director.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/LayerColor.h"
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
    // An ordinary story stage without hazards, outside the tutorial.
    if (!initWithStage(1, false, false, false)) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    if (auto* backdrop = eng::LayerColor::create(eng::Color4B{12, 14, 30, 255})) {
        addChild(backdrop, -1);
    }
    BoardLayer* board = BoardLayer::create(5, false, ConfigCopyData{}, false, this);
    if (board == nullptr) return false;
    // The board sits in a clip of its own size, so gems waiting above it are not seen.
    const eng::Size size = board->getBgSize();
    auto* clip = eng::ClippingRectNode::create(eng::Rect(0, 0, size.width, size.height));
    clip->setContentSize(size);
    clip->setPosition(origin.x + (visible.width - size.width) / 2,
                      origin.y + (visible.height - size.height) / 2);
    clip->setName("scroll");
    addChild(clip);
    clip->addChild(board);
    setPlayerBoard(board);
    setBattleClockRunning(true);
    if (autoplay) {
        schedule(
            [board](float) {
                if (!board->isBusy()) board->quickCombo(1);
            },
            kAutoplayIntervalSec, "autoplay");
    }
    return true;
}

std::string BoardDemoScene::summaryLine(const BoardStats& stats) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "board: moves %d, waves %d, gems %d, specials made %d, specials fired %d",
                  stats.moves, stats.waves, stats.gems, stats.specialsMade, stats.specialsFired);
    return line;
}

std::string BoardDemoScene::getSummaryLine() const {
    const BoardLayer* board = getBoard();
    return board == nullptr ? summaryLine(BoardStats{}) : summaryLine(board->getStats());
}
