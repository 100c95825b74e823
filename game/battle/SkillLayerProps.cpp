// The skill bar's props (energy, refresh, mushroom, quick), their analytics, pause and help.
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameHelp.h"
#include "game/battle/GamePause.h"
#include "game/battle/GameScene.h"
#include "game/battle/SkillLayer.h"
#include "game/board/BoardLayer.h"
#include "game/host/MobClickCpp.h"
#include "game/player/UserDataManager.h"

#include <algorithm>
#include <cstdlib>  // lrand48 picks the colour the energy prop fills

// The id is the prop's place in all four tables: 0 energy, 1 refresh, 2 mushroom, 3 quick. A new
// prop needs an entry in each table and a wider range check. Arena battles report nothing.
void SkillLayer::countUseGameProp(int id) {
    if (m_isArena || id < 0 || id > 3) return;
    static constexpr int kPrices[4] = {200, 300, 500, 1000};
    static constexpr int kMineral[4] = {908, 909, 910, 912};
    static constexpr int kStory[4] = {902, 903, 904, 906};
    static constexpr int kEndless[4] = {914, 915, 916, 918};
    GameScene* battle = scene();
    // Without a battle the story events are used. A copy id below 1 is tested before the mineral
    // flag and wins over it. The mushroom in a mineral battle is reported as "910" with price 500.
    const int* events = kStory;
    if (battle != nullptr && battle->getCopyId() < 1) {
        events = kEndless;
    } else if (battle != nullptr && battle->isMineral()) {
        events = kMineral;
    }
    umeng::MobClickCpp::use(std::to_string(events[id]), 1, kPrices[id]);
}

// Fills one random slot that can use the power. Tapping without any props left is refused after
// the sound and the lock.
void SkillLayer::onEnergyProp() {
    eng::ui::Button* button = getNamedButton("energy");
    SoundManger::getInstance()->playEffect("use_item.mp3");
    setDisTouch(button);
    if (m_energyProps <= 0) {
        refuse(button);
        return;
    }
    countUseGameProp(0);
    // Only slots with an owned fairy and less than full power are candidates, so the prop is not
    // spent on a full one. With blue at 100, no yellow fairy, and owned green and red at 40 and 0,
    // the list is 2 and 4.
    std::vector<int> colours;
    for (int slot = 1; slot <= 4; ++slot) {
        const int number = m_slotFairy[slot - 1];
        if (number == 0 || !UserDataManager::getUserHadFairy(100000 + number)) continue;
        if (m_power[slot - 1] < 100) colours.push_back(slot);
    }
    if (colours.empty()) {
        refuse(button);
        return;
    }
    // The layer's own count and the player's stored number must go down together, before refresh.
    m_energyProps = std::max(m_energyProps - 1, 0);
    UserDataManager::setUserProNumber(0, -1);
    refresh();
    // lrand48 gives no negative numbers and the list is not empty here, so the remainder is a
    // valid index.
    const int colour = colours[static_cast<size_t>(lrand48()) % colours.size()];
    if (m_watcher != nullptr) m_watcher->onSkillProp("energy", m_energyProps);
    // 100 fills the slot from any level, and going through addEnergy also starts the full look
    // and, if it is on, the automatic release.
    addEnergy(100, {}, static_cast<ELE_TYPE>(colour));
}

// Needs a prop in stock and a board with no chain running; a refusal costs nothing.
void SkillLayer::onRefreshProp() {
    eng::ui::Button* button = getNamedButton("refresh");
    SoundManger::getInstance()->playEffect("use_item.mp3");
    setDisTouch(button);
    GameScene* battle = scene();
    BoardLayer* board = battle != nullptr ? battle->getPlayerBoard() : nullptr;
    if (m_refreshProps <= 0 || board == nullptr || board->isChainRunning()) {
        refuse(button);
        return;
    }
    countUseGameProp(1);
    m_boardRefreshUsed = true;
    m_refreshProps = std::max(m_refreshProps - 1, 0);
    UserDataManager::setUserProNumber(1, -1);
    refresh();
    if (m_watcher != nullptr) m_watcher->onSkillProp("refresh", m_refreshProps);
    // This refreshes the board, while the call above is the layer's own method of the same name.
    // It comes last, when the prop is already paid for.
    board->refresh(false);
}

// Like the board refresh, but the board must also accept touches.
void SkillLayer::onMushroomProp() {
    eng::ui::Button* button = getNamedButton("mushroom");
    SoundManger::getInstance()->playEffect("use_item.mp3");
    setDisTouch(button);
    GameScene* battle = scene();
    BoardLayer* board = battle != nullptr ? battle->getPlayerBoard() : nullptr;
    if (m_mushroomProps <= 0 || board == nullptr || board->isChainRunning() ||
        board->isTouchLocked()) {
        refuse(button);
        return;
    }
    countUseGameProp(2);
    // The board converts a gem first and returns a position; an x below 0.1 is taken as no
    // conversion, so the prop is kept and the tap refused.
    if (board->randConvertToMushroom().x < 0.1f) {
        refuse(button);
        return;
    }
    m_mushroomProps = std::max(m_mushroomProps - 1, 0);
    UserDataManager::setUserProNumber(2, -1);
    refresh();
    if (m_watcher != nullptr) m_watcher->onSkillProp("mushroom", m_mushroomProps);
}

// Paid with 10 diamonds instead of a stock of props. It is refused while quick combos from an
// earlier purchase are left, and such a refusal does not lock the buttons.
void SkillLayer::onQuickProp() {
    eng::ui::Button* button = getNamedButton("quick");
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    GameScene* battle = scene();
    BoardLayer* board = battle != nullptr ? battle->getPlayerBoard() : nullptr;
    if (board == nullptr || board->getQuickCombosLeft() >= 1 || board->isChainRunning() ||
        board->isTouchLocked()) {
        refuse(button);
        return;
    }
    setDisTouch(button);
    // The payment is the last condition: if it fails, no combos are given. On success the board
    // gets 5.
    if (!UserDataManager::setUserDiamond(-10, false)) {
        refuse(button);
        return;
    }
    board->quickCombo(5);
    countUseGameProp(3);
    setUserDiamond(0);
    // The watcher gets the diamonds left here, where the other props report their remaining stock.
    if (m_watcher != nullptr) m_watcher->onSkillProp("quick", UserDataManager::getUserDiamond());
}

// Both scenes are checked before the pause: without a running scene there would be nowhere to put
// the menu that resumes the battle.
void SkillLayer::onPause() {
    GameScene* battle = scene();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (battle == nullptr || running == nullptr) return;
    setDisTouch(getNamedButton("pause"));
    battle->setGameScenePause();
    // Over the pause's touch cover (z-order 20); the menu resumes the battle when it closes.
    if (GamePause* menu = GamePause::create(battle)) running->addChild(menu, 21);
}

// Works like the pause, but is not available during the tutorial.
void SkillLayer::onHelp() {
    GameScene* battle = scene();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (battle == nullptr || running == nullptr || battle->isTutorialActive()) return;
    battle->setGameScenePause();
    if (GameHelp* help = GameHelp::create(battle)) running->addChild(help, 21);
}
