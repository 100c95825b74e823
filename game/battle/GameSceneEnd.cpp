// The end of a battle: winning, losing, the records, revival and playing again.
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/MainScene.h"
#include "game/app/SoundManger.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/LoseLayer.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/OnOver.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/battle/WinLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/WinStarNum.h"
#include "game/host/MobClickCpp.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <vector>

namespace {

// Judged by the texture name alone: "BOSS" in capitals anywhere in it counts. This is separate
// from m_isBoss, so a stage can be graded as a boss stage while m_isBoss is false.
bool isBossStage(const ConfigCopyData& stage) {
    return stage.tex.find("BOSS") != std::string::npos;
}

// Reads, adds and writes back; a key that was never stored counts as 0, so the first call with 1
// stores 1.
void addToKey(const char* key, int delta) {
    UserXmlEncryption::setUserDataIntegerForKey(
        key, UserXmlEncryption::getUserDataIntegerForKey(key, 0) + delta);
}

}  // namespace

void GameScene::stopFight() {
    if (m_monsterLayer != nullptr) {
        m_monsterLayer->unscheduleAllCallbacks();
        m_monsterLayer->stopAllMonsters();
    }
}

// The child name "gameOver" is the guard: while an end screen is up, a further call returns before
// the observer is told, so one ending is reported once. gameRelive removes that child, which lets
// the next ending through. With a null layer the observer still hears the result.
void GameScene::showEndLayer(eng::Node* layer, bool won) {
    if (getChildByName("gameOver") != nullptr) return;
    if (layer != nullptr) addChild(layer, 20, "gameOver");
    if (m_observer != nullptr) m_observer->onBattleEnd(won, m_starCount, static_cast<int>(m_score));
}

// Passes on only the points gained since the previous call, because a revived battle ends twice
// with one running score. A first defeat at 1200 passes 1200; a second ending at 1500 passes 300,
// not 1500 again.
void GameScene::addBossChallengeScore() {
    const int score = static_cast<int>(m_score);
    UserDataManager::setChallengeBossScore(score - m_bossScoreAdded);
    m_bossScoreAdded = score;
    const std::string key =
        "bossScore" +
        std::to_string(UserXmlEncryption::getUserDataIntegerForKey("challengeBossId", 0));
    // The best score is kept per boss, under a key built from the current boss id. An equal score
    // writes nothing.
    if (score > UserXmlEncryption::getUserDataIntegerForKey(key, 0)) {
        UserXmlEncryption::setUserDataIntegerForKey(key, score);
    }
}

// May run twice for one win. The first call records the win, and if the player's board is still
// busy it returns there with m_endHandled still false; a later call, or a forced one, then does
// the rest. A boss battle can't be won this way while m_gameTime is above 0.
void GameScene::gameWin(bool forced) {
    if (m_isBoss && m_gameTime > 0) return;
    if (m_skillLayer != nullptr) {
        m_skillLayer->stopAllActions();
        m_skillLayer->unscheduleAllCallbacks();
    }
    if (m_endHandled) return;
    // A loss recorded first stays a loss: the board's settled step ends it as such.
    if (m_gameOver && !m_gameWon) return;
    // Both flags are set before the busy check so that gameLose, which gives way to a recorded
    // win, can't turn the result while the board is still settling.
    m_gameOver = true;
    m_gameWon = true;
    if (m_playerBoard != nullptr && m_playerBoard->isBusy() && !forced) return;
    // From here on the ending is done once: further calls to gameWin or gameLose stop at this flag
    // until setGameRelive clears it.
    m_endHandled = true;
    // Mineral stages are reported 200 higher to keep them apart from ordinary ones: ordinary stage
    // 7 is "7", mineral stage 7 is "207". gameLose uses the same numbering.
    const std::string level = std::to_string(m_copyId + (m_isMineral ? 200 : 0));
    umeng::MobClickCpp::finishLevel(level);
    SoundManger* sound = SoundManger::getInstance();
    sound->playEffect("battle_bravo.mp3");
    stopFight();
    // The arena leaves here, so no stage stars, stage records or experience are touched below.
    if (m_isArena) {
        stopOpponentBoard();
        eng::log(
            "GameScene: RequestServer::commitArenaData and RankView::saveArenaRecord are not "
            "built; the arena win is not sent");
        eng::log("GameScene: DailyTask::finishFightGame is not built");
        m_starCount = 3;
        showEndLayer(OnOver::create(overView_Arena, true), true);
        addToKey("KingOfDarkCave", 1);
        return;
    }
    m_finishTime = m_gameTime;
    const int wallHp = m_wallLayer != nullptr ? m_wallLayer->getHp() : 0;
    // Only a stage with "BOSS" in its texture name is graded by wall health, time and score; any
    // other win is worth 3 stars. A missing wall counts as 0 health.
    m_starCount = isBossStage(m_stageData)
                      ? base::getWinStarNum(wallHp, static_cast<float>(m_gameTime),
                                            static_cast<int>(m_score), m_copyId)
                      : 3;
    if (m_playerBoard != nullptr) m_playerBoard->pause();
    // Copy 0 without the boss flag is the endless run, which has no stage record to store. A boss
    // battle goes on to gameOverGetFairy even with copy 0.
    if (m_copyId == 0 && !m_isBoss) {
        eng::log("GameScene: DailyTask::finishEndless is not built");
        showEndLayer(OnOver::create(overView_DarkCave, false), true);
        addToKey("KingOfDarkCave", 1);
        return;
    }
    // The star count becomes part of the file name, so a grade outside 1 to 3 plays nothing
    // instead of asking for a sound such as "battle_score0.mp3".
    if (m_starCount >= 1 && m_starCount <= 3) {
        sound->playEffect("battle_score" + std::to_string(m_starCount) + ".mp3");
    }
    const bool giftStage = (m_copyId == 8 && !UserDataManager::getUserHadFairy(100002)) ||
                           (m_copyId == 15 && !UserDataManager::getUserHadFairy(100007)) ||
                           (m_copyId == 24 && !UserDataManager::getUserHadFairy(100004));
    if (giftStage) {
        eng::log("GameScene: NoviceGuide for the fairy gift of stage %d is not built", m_copyId);
    }
    gameOverGetFairy();
}

// Last step of a won stage or boss battle: it puts up the victory screen, stores the records,
// commits the user data and then adds the experience. Copy 0 skips the stage records and the
// experience.
void GameScene::gameOverGetFairy() {
    const int score = static_cast<int>(m_score);
    // The victory screen reads the stage's stars before the records below raise them.
    if (getChildByName("gameOver") == nullptr) {
        showEndLayer(WinLayer::create(m_starCount, m_score), true);
    }
    if (m_isBoss) addBossChallengeScore();
    eng::log("GameScene: DailyTask::setCustomStar(%d) is not built", m_starCount);
    if (m_copyId > 0) {
        if (isBossStage(m_stageData)) {
            // The best score only: a weaker run leaves the stored one and sends nothing.
            const int best = m_isMineral ? UserDataManager::getUserMinerCopyScore(m_copyId)
                                         : UserDataManager::getUserCopyScore(m_copyId);
            if (score > best) {
                if (m_isMineral) {
                    UserDataManager::setUserMinerCopyScore(m_copyId, score);
                } else {
                    UserDataManager::setUserCopyScore(m_copyId, score);
                }
                eng::log("GameScene: RequestServer::commitCopyData(%d, %d, %d) is not built",
                         m_copyId, score, m_isMineral ? 1 : 0);
            }
        }
        if (m_isMineral) {
            // Stars only rise: with 3 stored, a 2-star replay changes nothing.
            if (m_starCount > UserDataManager::getUserMinerCopyStar(m_copyId)) {
                UserDataManager::setUserMinerCopyStar(m_copyId, m_starCount);
            }
            UserDataManager::setUserNowMineralCopyId(m_copyId + 1);
        } else {
            // Must be read before the stars below are stored. On the first win of stage 1 its
            // stored count is still under 1, so "Guider" becomes 7; after the store this test
            // would fail.
            if (UserDataManager::getUserCopyStar(1) < 1) {
                UserXmlEncryption::setUserDataIntegerForKey("Guider", 7);
            }
            if (m_starCount > UserDataManager::getUserCopyStar(m_copyId)) {
                UserDataManager::setUserCopyStar(m_copyId, m_starCount);
            }
            UserDataManager::setUserNowCopyId(m_copyId + 1);
        }
    }
    // Called after the score, star and stage records above, so they are already in place when the
    // commit starts.
    RequestServer::commitUserData(false);
    if (m_copyId > 0) {
        m_levelPercent = UserDataManager::setUserLevelPercent(kWinExperience) ? 1 : 0;
    }
}

// The board and skill bar are paused before the ending is checked, so even a repeated call leaves
// them stopped.
void GameScene::gameLose() {
    // A win recorded first stays a win.
    if (m_gameOver && m_gameWon) return;
    if (m_playerBoard != nullptr) m_playerBoard->pause();
    if (m_skillLayer != nullptr) m_skillLayer->pause();
    m_gameOver = true;
    if (m_copyId == 0 && !m_isBoss && !m_isArena) {
        // An endless run always ends as a win.
        m_gameOver = false;
        gameWin(false);
        return;
    }
    if (m_endHandled) return;
    m_endHandled = true;
    SoundManger::getInstance()->playEffect("battle_lose.mp3");
    stopFight();
    if (m_isBoss) addBossChallengeScore();
    // Set before the end screens below because showEndLayer hands m_starCount to the observer.
    m_starCount = 0;
    if (m_isArena) {
        stopOpponentBoard();
        eng::log(
            "GameScene: DailyTask::finishFightGame and RankView::saveArenaRecord are not built");
        showEndLayer(OnOver::create(overView_Arena, false), false);
        return;
    }
    RequestServer::commitUserData(false);
    showEndLayer(LoseLayer::create(), false);
    umeng::MobClickCpp::failLevel(std::to_string(m_copyId + (m_isMineral ? 200 : 0)));
}

// Undoes an ending in order: the scene resumes, the field is cleared, the wall is healed, the end
// flags are reset, the clocks restart and the end screen goes. m_relived is never cleared here,
// which is what limits a battle to one revival.
void GameScene::gameRelive() {
    if (m_relived) {
        eng::log("GameScene: a battle is revived once only");
        return;
    }
    setGameSceneResume();
    if (m_monsterLayer != nullptr) {
        // Copy first: every kill takes the monster out of the alive list.
        const std::vector<eng::RefPtr<MonsterNode>> alive = m_monsterLayer->getAliveMonsters();
        // The vector holds references, so a monster removed by an earlier kill still exists when
        // its turn comes.
        for (const auto& monster : alive) {
            monster->cancelProtectiveCover();
            monster->beAttacked(9999, 0, 0, 0, 0, 1.0f, false, false);
        }
    }
    if (m_wallLayer != nullptr) m_wallLayer->recovery(m_wallLayer->getRecoveryCap(), true);
    setGameRelive();
    // stopFight removed all callbacks of the monster layer, so its spawner or wave clock has to be
    // started again or no new monsters would come.
    if (m_monsterLayer != nullptr) {
        if (m_isBoss) {
            m_monsterLayer->startBossSpawner();
        } else {
            m_monsterLayer->restartWaveClock();
        }
    }
    schedule([this](float dt) { update(dt); }, 1.0f, "update");
    m_relived = true;
    // Only a numbered stage in its first cycle gets its clock back to 0; endless runs and later
    // cycles keep their time.
    if (m_copyId > 0 && m_stageCycle == 0) m_gameTime = 0;
    // The board and the skill bar always run again, whoever paused them.
    if (m_playerBoard != nullptr) {
        m_playerBoard->resume();
        m_playerBoard->refresh(true);
    }
    if (m_skillLayer != nullptr) m_skillLayer->resume();
    removeChildByName("gameOver");
}

// Clears the flags that make gameWin and gameLose return early, so the revived battle can end
// again. m_relived and m_bossScoreAdded are left alone on purpose: the one still bars a second
// revival, the other still marks the boss points already passed on.
void GameScene::setGameRelive() {
    m_endHandled = false;
    m_gameOver = false;
    m_gameWon = false;
    m_loseHandled = false;
    m_overTicks = 0;
}

// The arena goes back to the mode menu; the rest start a new scene with the same four settings,
// provided the ticket or energy check passes.
void GameScene::gameAgain() {
    eng::Director* director = eng::Director::getInstance();
    if (m_isArena) {
        MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
        if (menu != nullptr) director->replaceScene(menu);
        return;
    }
    if (m_isBoss) {
        if (UserDataManager::getChallengeBossTimes() < 1) {
            eng::log(
                "GameScene: no boss-challenge ticket left; HintWindow for tickets is not built");
            return;
        }
    } else if (m_copyId == 0) {
        if (UserDataManager::getUserEndlessNum() < 1) {
            eng::log("GameScene: no endless ticket left; HintWindow for tickets is not built");
            return;
        }
        // The endless ticket is taken here, before the new scene is built. For boss battles and
        // stages this method only checks what the player has.
        UserDataManager::setUserEndlessNum(-1);
    } else {
        // Having exactly the cost is enough: 5 energy starts an ordinary stage, 9 does not start a
        // mineral one.
        const int cost = m_isMineral ? 10 : 5;
        if (UserDataManager::getUserPowerValue() < cost) {
            eng::log(
                "GameScene: too little energy (%d of %d); HintWindow(0, 8, 10009, 20) is "
                "not built",
                UserDataManager::getUserPowerValue(), cost);
            return;
        }
    }
    GameScene* next = GameScene::create(m_copyId, m_isMineral, m_isArena, m_isBoss);
    if (next != nullptr) director->replaceScene(next);
}
