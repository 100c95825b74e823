/*
 * Builds the scene of one battle, starts the fight after a ready screen, and passes what monsters
 * and the wall report on to the skill bar and an optional observer. Creation runs in a fixed
 * order: the stage and its flags are stored first, then the skill observers are registered, then
 * the children are built from those flags. The ready screen's timer starts the fight, or leaves a
 * mark if the battle is paused at that moment. Leaving the scene drops its timers, so entering it
 * again has to restart the clock and autoplay.
 */
#include "game/battle/GameScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/SoundManger.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/ReadyGo.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"
#include "game/host/C_To_Java.h"
#include "game/host/MobClickCpp.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <cstdio>

GameScene* GameScene::create(int copyId, bool isMineral, bool isArena, bool isBoss) {
    auto* scene = new GameScene();
    if (!scene->initWithStage(copyId, isMineral, isArena, isBoss)) {
        delete scene;
        return nullptr;
    }
    scene->registerSkillObservers();
    // Needs the flags stored by initWithStage, including whether the tutorial is active, to decide
    // what the battle costs.
    scene->payEntryCost();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene* GameScene::createForStage(int copyId, bool isMineral) {
    auto* scene = new GameScene();
    if (!scene->initWithStage(copyId, isMineral, false, false)) {
        delete scene;
        return nullptr;
    }
    // Has to follow initWithStage, which sets this flag from the player's saved stars and would
    // overwrite an earlier value.
    scene->m_tutorialActive = false;
    scene->registerSkillObservers();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene::~GameScene() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // The observers capture a bare pointer to this scene, so a skill notification sent after its
    // destruction would call into freed memory. The range and the names must match
    // registerSkillObservers.
    for (int skill = 1; skill <= 16; ++skill) centre->removeObserver(this, std::to_string(skill));
    // The length of the last battle: the top bar's energy countdown carries on across it.
    TopDataLayer::setGameTime(m_gameTime);
}

bool GameScene::initWithStage(int copyId, bool isMineral, bool isArena, bool isBoss) {
    if (!eng::Scene::init()) return false;
    m_copyId = copyId;
    m_isMineral = isMineral;
    m_isArena = isArena;
    m_isBoss = isBoss;
    m_gameTime = isBoss ? 60 : 0;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The height test avoids a division by zero. A 1280 x 720 view has a ratio of 1.78 and counts
    // as wide; 960 x 640 gives 1.5 and doesn't.
    m_wideScreen = visible.height > 0.0f && visible.width / visible.height > 1.6f;
    for (int slot = 1; slot <= 4; ++slot) {
        char prefix[32];
        // The picture number is the fairy id less 100000: id 100002 gives "fairy_2.". Slots count
        // from 1, the array from 0.
        std::snprintf(prefix, sizeof prefix, "fairy_%d.",
                      UserDataManager::getUserFairyId(slot, 0) - 100000);
        m_fairyPicturePrefix[static_cast<size_t>(slot - 1)] = prefix;
    }
    // The tutorial stays on until stage 1 has its first star, unless the reset flag is set.
    m_tutorialActive =
        UserDataManager::getUserCopyStar(1) < 1 && !UserDataManager::getGameResetCopyData();
    // An arena battle reads no stage record, so m_stageData and the three values copied from it
    // below keep their defaults.
    if (!isArena) m_stageData = DataPool::getInstance()->m_configCopy.getConfigCopyData(copyId);
    m_stageCycle = m_stageData.cycle;
    m_stageType = m_stageData.type;
    m_stageAmount = m_stageData.amount;
    return true;
}

void GameScene::registerSkillObservers() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    for (int skill = 1; skill <= 16; ++skill) {
        // skill is captured by value, so each observer keeps its own number after the loop has
        // moved on.
        centre->addObserver(
            this, [this, skill](eng::Ref*) { dispatchSkill(skill); }, std::to_string(skill));
    }
}

// A boss challenge is charged through its own counter and takes no energy. Arena, tutorial and
// stage ids below 1, such as endless, cost nothing here. Otherwise a mineral stage takes 10 energy
// and an ordinary one 5.
void GameScene::payEntryCost() {
    if (m_isBoss) {
        UserDataManager::setChallengeBossTimes(-1);
        return;
    }
    if (m_isArena || m_tutorialActive || m_copyId < 1) return;
    UserDataManager::setUserPowerValue(m_isMineral ? -10 : -5, true);
}

const std::string& GameScene::getFairyPicturePrefix(int slot) const {
    // Static because the method returns a reference: for a slot outside 1 to 4 the caller still
    // gets a string that outlives the call.
    static const std::string kNone;
    if (slot < 1 || slot > 4) return kNone;
    return m_fairyPicturePrefix[static_cast<size_t>(slot - 1)];
}

bool GameScene::init() {
    keyTouchListen();
    // Mineral stages are reported 200 higher to keep them apart from story stages with the same
    // id: stage 3 is "3", mineral stage 3 is "203".
    umeng::MobClickCpp::startLevel(std::to_string(m_copyId + (m_isMineral ? 200 : 0)));
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    auto* background = eng::Sprite::create(m_isArena ? "battle_bg2.jpg" : "battle_bg1.jpg");
    background->setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
    if (!m_isArena) {
        const eng::Size size = background->getContentSize();
        // Each axis is scaled by itself, so the picture fills the view exactly but may lose its
        // proportions. An empty size is skipped to avoid dividing by zero. The arena picture keeps
        // its own size.
        if (size.width > 0.0f && size.height > 0.0f) {
            background->setScale(visible.width / size.width, visible.height / size.height);
        }
    }
    addChild(background, -1);
    SoundManger::getInstance()->playBackGroundMusic(GameBgScene_Battle);

    // setSkillLayer adds the bar at z 3, above the wall and the player's board (1) and above the
    // monsters and the opponent's board (2).
    setSkillLayer(SkillLayer::create(m_isArena));
    const int hp =
        SkillManager::getInstance()->getPlayerLevelData(UserDataManager::getUserLevel()).Player_Hp;
    // The arena gets a wall too, only hidden, so code that reads its hit points, such as onEnter,
    // works the same in both kinds of battle.
    m_wallLayer = WallLayer::create(hp);
    m_wallLayer->setPosition(0.415f * visible.width * (m_wideScreen ? 1.18f : 1.0f),
                             0.15f * visible.height);
    m_wallLayer->setVisible(!m_isArena);
    addChild(m_wallLayer, 1);

    BoardLayer* board = BoardLayer::create(5, m_isMineral, m_stageData, false, this);
    // Without the player's board there is no battle: init fails and the creating method deletes
    // the scene. A missing opponent board only leaves its pointer null.
    if (board == nullptr) return false;
    auto* scroll = eng::Node::create();
    scroll->setName("scroll");
    scroll->setContentSize(board->getBgSize());
    // On the wide layout the wall moves right (x 1.18), and so does the board, so that the
    // board never covers the wall.
    scroll->setPosition(0.43f * visible.width * (m_wideScreen ? 1.18f : 1.0f),
                        0.05f * visible.height);
    addChild(scroll, 1);
    scroll->addChild(board);
    m_playerBoard = board;
    if (m_isArena) {
        m_opponentBoard = BoardLayer::create(5, false, m_stageData, true, this);
        if (m_opponentBoard != nullptr) {
            auto* other = eng::Node::create();
            other->setName("scrollOpponent");
            other->setScale(0.8f);
            other->setPosition(0.02f * visible.width, 0.05f * visible.height);
            addChild(other, 2);
            other->addChild(m_opponentBoard);
        }
    }
    // Comes last because it sets the timer that starts the fight, which needs the parts built
    // above.
    addReadyGoView();
    return true;
}

void GameScene::setAutoplay(bool on) {
    m_autoplay = on;
    if (!on) {
        unschedule("autoplay");
        return;
    }
    schedule(
        [this](float) {
            // The timer keeps ticking through pauses, the ready screen and busy boards, and these
            // checks turn such ticks into nothing. Missed moves are not made up; the next try
            // comes 0.5 s later.
            if (m_paused || m_gameOver || m_playerBoard == nullptr) return;
            if (!m_battleClockRunning || m_playerBoard->isBusy()) return;
            m_playerBoard->quickCombo(1);
        },
        0.5f, "autoplay");
}

void GameScene::keyTouchListen() {
    auto* listener = eng::EventListenerKeyboard::create();
    // Acts on release, so one press asks for the exit once, however long the key is held.
    listener->onKeyReleased = [](eng::KeyCode code, eng::Event*) {
        const int key = static_cast<int>(code);
        if (key == 6 || key == 7 || key == 10) C_To_Java::exitGame();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void GameScene::addReadyGoView() {
    const float waitSec = m_isArena ? 1.5f : ReadyGo::kDurationSec;
    if (m_isArena) {
        // The arena's versus screen comes with the arena; until then its word keeps the timing.
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        auto* versus = eng::Label::createWithSystemFont("VS", "Arial", 72);
        versus->setPosition(0.5f * visible.width, 0.55f * visible.height);
        addChild(versus, 3);
        SoundManger::getInstance()->playEffect("battlepvp_begin.mp3");
        versus->runAction(eng::Sequence::create(eng::DelayTime::create(waitSec),
                                                eng::RemoveSelf::create(), nullptr));
    } else if (ReadyGo* intro = ReadyGo::create()) {
        addChild(intro, 3);
    }
    // The start hangs on the scene's own timer and not on the intro picture, so the fight begins
    // even if ReadyGo::create returns null. The wait equals the length of the "VS" label or of
    // ReadyGo.
    scheduleOnce([this](float dt) { initCallBack(dt); }, waitSec, "initCallBack");
}

void GameScene::initCallBack(float dtSec) {
    // Starting now would set the monsters and the clock going behind the pause menu, so only a
    // mark is left for the resume to act on.
    if (m_paused) {
        m_startPending = true;
        return;
    }
    // Stages 8, 15 and 24 count as gift stages only while the player lacks the fairy tied to them:
    // stage 15 stops counting once fairy 100007 is owned.
    const bool giftStage = (m_copyId == 8 && !UserDataManager::getUserHadFairy(100002)) ||
                           (m_copyId == 15 && !UserDataManager::getUserHadFairy(100007)) ||
                           (m_copyId == 24 && !UserDataManager::getUserHadFairy(100004));
    if (!m_isMineral && !UserDataManager::getGameResetCopyData() &&
        (m_tutorialActive || giftStage)) {
        eng::log("GameScene: NoviceGuide::create(scene, %d, %d) is not built; no guide shown",
                 m_guideStep, m_copyId);
    }
    startGame(dtSec);
}

void GameScene::startGame(float) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (m_isArena) startOpponentBoard();
    m_monsterLayer = MonsterLayer::create(m_copyId, m_isBoss);
    if (m_monsterLayer != nullptr) {
        m_monsterLayer->setAnchorPoint({0.0f, 0.5f});
        m_monsterLayer->setPosition(0.0f, 0.12f * visible.height);
        if (m_stageData.infinite != 0) m_monsterLayer->setTag(MonsterLayer::kEndlessTag);
        addChild(m_monsterLayer, 2);
    }
    // Autoplay and isBattleClockRunning depend on this flag, so it is set only after the monster
    // layer has been made.
    m_battleClockRunning = true;
    // onEnter schedules the same call under the same key when the scene comes back; keep the
    // interval and the key equal in both places.
    schedule([this](float dt) { update(dt); }, 1.0f, "update");
    // Id 0 is included on purpose: endless and boss battles show a score in the banner instead of
    // a stage condition.
    if (m_copyId >= 0 && !m_isArena) addTaskBanner();
}

void GameScene::addTaskBanner() {
    const float width = m_wideScreen ? 400.0f : 240.0f;
    auto* banner = eng::Sprite::create("battle_task.png");
    // Centred at x 160, or further right when that would push its left end off the screen.
    const float centreX = std::max(160.0f, 0.5f * width + 10.0f);
    banner->setPosition(centreX, m_wideScreen ? 475.0f : 480.0f);
    const eng::Size size = banner->getContentSize();
    // Scales by the picture's own width, so art of another size still ends up `width` units wide;
    // a picture without a size is left alone to avoid dividing by zero.
    if (size.width > 0.0f) banner->setScale(width / size.width);
    addChild(banner, 4);
    m_taskBanner = banner;
    std::string text;
    ConfigText& texts = DataPool::getInstance()->m_configText;
    if (m_copyId > 0) {
        text = m_stageData.condition;
    } else if (m_isBoss) {
        // The stored score has one key per boss: boss id 2 reads "bossScore2". A score not stored
        // yet shows as 0.
        const int bossId = UserXmlEncryption::getUserDataIntegerForKey("challengeBossId", 0);
        text = texts.getText(10037, UserXmlEncryption::getUserDataIntegerForKey(
                                        "bossScore" + std::to_string(bossId), 0));
    } else {
        text = texts.getText(10037, UserDataManager::getUserInfiniteScore());
    }
    // The text area: the banner's width less 20, clipped, so a long text scrolls inside it.
    const float areaWidth = width - 20.0f;
    auto* area = eng::ClippingRectNode::create(eng::Rect(0.0f, -20.0f, areaWidth, 40.0f));
    area->setPosition(centreX + 10.0f - 0.5f * areaWidth, m_wideScreen ? 475.0f : 485.0f);
    addChild(area, 5);
    auto* label = eng::Label::createWithSystemFont(text, "Arial", 25);
    label->setAnchorPoint({0.0f, 0.5f});
    label->setName("taskText");
    area->addChild(label);
    // Text may fill the area less 15 before it scrolls. On the narrow layout the area is 220, so a
    // text 300 wide overflows by 95: it slides left by 95 at 30 units a second, about 3.2 s, then
    // jumps back and rests 0.3 s.
    const float overflow = label->getContentSize().width - (areaWidth - 15.0f);
    if (overflow > 0.0f) {
        // Taken before the action runs. MoveBy is relative, so without Place returning to this
        // point each round would begin further left.
        const eng::Vec2 start = label->getPosition();
        label->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(overflow / 30.0f, {-overflow, 0.0f}), eng::Place::create(start),
            eng::DelayTime::create(0.3f), nullptr)));
    }
}

void GameScene::onEnter() {
    eng::Scene::onEnter();
    // Any entry after the first is a return to a battle in progress: its counters must stay as
    // they are, so only the bar is refreshed and the timers are set again.
    if (!m_firstEnter) {
        if (m_taskBanner != nullptr) m_taskBanner->setVisible(true);
        if (m_skillLayer != nullptr) m_skillLayer->refresh();
        // Back from the pause scene: leaving the scene stopped its clock and autoplay.
        if (m_battleClockRunning && !m_gameOver) {
            schedule([this](float dt) { update(dt); }, 1.0f, "update");
        }
        // Goes through setAutoplay because the flag outlives the timer, which onExit removed.
        if (m_autoplay) setAutoplay(true);
        return;
    }
    m_firstEnter = false;
    if (m_skillLayer == nullptr) return;
    m_skillLayer->setUserGold(0);
    m_skillLayer->setUserDiamond(0);
    m_skillLayer->setScore(0);
    int total = 0;
    // Only numbered stages whose cycle isn't 1 have a known number of waves; for the others the
    // total stays 0, which means no total is shown.
    if (m_copyId > 0 && m_stageCycle != 1) {
        total = static_cast<int>(
            DataPool::getInstance()->m_configCopyWave.getConfigCopyWaveDataList(m_copyId).size());
    }
    m_skillLayer->setWave(1, total);
    m_skillLayer->setGameTime(m_isBoss ? 60 : 0);
    const int hp = m_wallLayer != nullptr ? m_wallLayer->getHp() : 0;
    // Old, current and highest value are the same here, so the bar starts full with no change to
    // show.
    m_skillLayer->setHp(hp, hp, hp);
}

void GameScene::onExit() {
    unscheduleAllCallbacks();
    eng::Scene::onExit();
}

void GameScene::onMonsterDeath(int monsterId) {
    // Counted whether or not an observer is set, so getMonstersKilled doesn't depend on one.
    ++m_monstersKilled;
    if (m_observer != nullptr) m_observer->onBattleDeath(monsterId);
}

void GameScene::onMonsterHit(int monsterId, int damage, int hp) {
    if (m_observer != nullptr) m_observer->onBattleHit(monsterId, damage, hp);
}

void GameScene::onBoardImmobile() {}
void GameScene::onGoldMineralExplosiveForAddGoldNum() {}
void GameScene::onUserGoldChanged(int) {}
void GameScene::onMonsterLaunchSkillLetBoardShake() {}

void GameScene::onClearUserUserRemoveGemTime() {
    // Resets the scene's two removal timers; nothing in the battle reads them.
}

void GameScene::addNoviceGuide(float) {
    ++m_guideStep;
    eng::log("GameScene: NoviceGuide for tutorial step %d is not built; no guide shown",
             m_guideStep);
}

void GameScene::onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) {
    if (m_wallLayer == nullptr) return;
    if (monster == nullptr && !flag) {
        // A virus of the board reached the wall: a quiet hit on lane 1.
        m_wallLayer->beAttacked(damage, 1, false, false);
        return;
    }
    // A null monster with flag set also gets here and strikes lane 1; a real monster strikes the
    // lane of its own row.
    m_wallLayer->beAttacked(damage, monster != nullptr ? monster->getRowIndex() : 1, true, flag);
}

void GameScene::onWallHpChanged(int oldHp, int hp, int maxHp) {
    // The observer gets the change as a positive amount: 100 to 80 is a hit of 20, 80 to 95 a heal
    // of 15, and equal values report neither. The skill bar is updated in every case.
    if (m_observer != nullptr && hp < oldHp) m_observer->onBattleWallHit(oldHp - hp, hp);
    if (m_observer != nullptr && hp > oldHp) m_observer->onBattleWallHeal(hp - oldHp, hp);
    if (m_skillLayer != nullptr) m_skillLayer->setHp(oldHp, hp, maxHp);
}

void GameScene::onWallHpChange(float hp) {
    if (m_wallLayer != nullptr) m_wallLayer->hpChangeForWallTexture(hp);
}

void GameScene::onOver() {
    // Set before the early returns, so autoplay and isBattleClockRunning stop at once even while a
    // busy board delays the end itself.
    m_gameOver = true;
    // The outcome handled first stands: a wall that falls after a recorded end doesn't start a
    // second one.
    if (m_loseHandled || m_endHandled) return;
    // A busy board ends the battle itself when it settles (the clock forces it after 5 s).
    if (m_playerBoard != nullptr && m_playerBoard->isBusy()) return;
    gameLose();
    m_loseHandled = true;
}

bool GameScene::isBoardRefreshUsed() const {
    return m_skillLayer != nullptr && m_skillLayer->isBoardRefreshUsed();
}

void GameScene::clearBoardRefreshUsed() {
    if (m_skillLayer != nullptr) m_skillLayer->setBoardRefreshUsed(false);
}

void GameScene::stopQuickBtnAction() {
    if (m_skillLayer != nullptr) m_skillLayer->stopQuickBtnAction();
}

void GameScene::setPlayerBoard(BoardLayer* board) {
    // Passing the current board again must not remove it. A replaced board leaves its own parent,
    // which may be the "scroll" container and not the scene.
    if (m_playerBoard != nullptr && m_playerBoard != board) m_playerBoard->removeFromParent();
    m_playerBoard = board;
    // A board that already sits in a container keeps its place; only one without a parent becomes
    // a direct child.
    if (board != nullptr && board->getParent() == nullptr) addChild(board);
}

void GameScene::setSkillLayer(SkillLayer* skills) {
    if (m_skillLayer != nullptr && m_skillLayer != skills) m_skillLayer->removeFromParent();
    m_skillLayer = skills;
    if (skills != nullptr && skills->getParent() == nullptr) addChild(skills, 3);
}

void GameScene::setScore(float score) {
    // The score is a float but is shown in whole points, so the observer hears only of whole
    // changes: 10.4 to 10.9 is silent, 10.9 to 11.1 reports 11.
    if (static_cast<int>(score) != static_cast<int>(m_score) && m_observer != nullptr) {
        // Stored before the call, so an observer that asks getScore already sees the new score.
        m_score = score;
        m_observer->onBattleScore(static_cast<int>(score));
    }
    m_score = score;
    if (m_skillLayer != nullptr) m_skillLayer->setScore(static_cast<int>(m_score));
}

void GameScene::addBattleText(int n) {
    char name[32];
    // The leading zero is part of the format, so n is a single digit: 2 gives "battle_Text02.png".
    std::snprintf(name, sizeof name, "battle_Text0%d.png", n);
    auto* text = eng::Sprite::create(name);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    text->setPosition(0.5f * visible.width, 0.6f * visible.height);
    addChild(text, 5);
    // The text fades for 1.5 s and then removes itself, so nobody has to keep track of it and
    // several may overlap.
    text->runAction(
        eng::Sequence::create(eng::FadeOut::create(1.5f), eng::RemoveSelf::create(), nullptr));
}
