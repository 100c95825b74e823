// The battle clock, the stage goals, the waves and the pause.
#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>

void GameScene::update(float) {
    if (m_paused) return;
    if (m_gameOver) {
        if (!m_endHandled) {
            // The end waits for a busy board to settle, but not for ever.
            const bool busy = m_playerBoard != nullptr && m_playerBoard->isBusy();
            if (busy && static_cast<float>(m_overTicks) < kForceEndSec) {
                ++m_overTicks;
                return;
            }
            if (m_gameWon) {
                gameWin(true);
            } else {
                gameLose();
                m_loseHandled = true;
            }
        }
        if (m_endHandled) {
            unschedule("update");
            stopFight();
        }
        return;
    }
    if (m_isArena) {
        if (m_arenaCountdown >= 0) {
            --m_arenaCountdown;
            // The count shown stops at 0; the tick after it decides the fight.
            if (m_skillLayer != nullptr)
                m_skillLayer->setArenaCountDownTime(std::max(m_arenaCountdown, 0));
        }
        if (m_arenaCountdown < 0) {
            const int mine = m_wallLayer != nullptr ? m_wallLayer->getHp() : 0;
            eng::log("GameScene: PodbotData::getCurHp is not built; the opponent counts as unhurt");
            if (mine > opponentHp()) {
                gameWin(false);
            } else {
                gameLose();
            }
        }
        return;
    }
    if (m_monsterLayer == nullptr) return;
    if (m_waveStartTime != 0) {
        ++m_gameTime;
        if (m_skillLayer != nullptr) m_skillLayer->setGameTime(m_gameTime);
        if (m_copyId > 0) updateCopyIsOver();
    } else if (m_isBoss) {
        --m_gameTime;
        if (m_gameTime >= 0) {
            if (m_skillLayer != nullptr) m_skillLayer->setGameTime(m_gameTime);
        } else {
            gameWin(false);
        }
    }
}

int GameScene::opponentHp() const {
    // Without the arena opponent's data its hit points are those of the player's level.
    return SkillManager::getInstance()
        ->getPlayerLevelData(UserDataManager::getUserLevel())
        .Player_Hp;
}

void GameScene::updateCopyIsOver() {
    if (m_stageCycle == 0) {
        if (m_stageData.one_star_sec != 0 && m_gameTime >= m_stageData.one_star_sec) gameLose();
        return;
    }
    if (m_stageCycle != 1) return;
    const int wallHp = m_wallLayer != nullptr ? m_wallLayer->getHp() : 0;
    if (m_gameTime >= m_stageData.one_star_sec &&
        m_score >= static_cast<float>(m_stageData.one_star_score) &&
        wallHp >= m_stageData.one_star_hp) {
        gameWin(false);
        return;
    }
    if (m_stageData.one_star_sec == m_gameTime + 10) {
        addBattleText(4);
    } else if (static_cast<int>(m_score) == m_stageData.one_star_score - 500) {
        addBattleText(3);
    }
}

void GameScene::onNewWave(int wave, int total) {
    if (wave == 1 || m_waveStartTime == 0) m_waveStartTime = eng::Clock::nowSec();
    if (m_waveStartTime == 0) m_waveStartTime = 1;
    // A story stage shows no wave past its total; the monster layer still goes on to load the
    // wave, or it would wait for the banner for ever.
    if (m_copyId > 0 && total != 0 && total < wave) {
        runAction(eng::CallFunc::create([this] { cbDelNewWaveNode(); }));
        return;
    }
    if (m_stageCycle == 1) {
        ++m_waveCounter;
        m_shownWave = m_waveCounter;
        m_shownWaveTotal = 0;
    } else {
        m_shownWave = wave;
        m_shownWaveTotal = total;
        if (wave == total) addBattleText(1);
    }
    if (m_skillLayer != nullptr) m_skillLayer->setWave(m_shownWave, m_shownWaveTotal);
    if (m_observer != nullptr) m_observer->onBattleWave(wave, total);
    runAction(eng::CallFunc::create([this] { cbDelNewWaveNode(); }));
}

void GameScene::cbDelNewWaveNode() {
    if (m_monsterLayer != nullptr) m_monsterLayer->nextWave();
}

void GameScene::onMonsterOver() {
    if (m_monsterLayer != nullptr && m_monsterLayer->getTag() == MonsterLayer::kEndlessTag) {
        m_monsterLayer->loadData();
        return;
    }
    gameWin(false);
}

void GameScene::setGameScenePause() {
    if (m_paused) return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    auto* cover = eng::Layer::create();
    cover->setName("tempLayer");
    cover->setContentSize(visible);
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    cover->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, cover);
    addChild(cover, 20);
    m_paused = true;
    if (m_skillLayer != nullptr) m_skillLayer->pause();
    if (m_wallLayer != nullptr) m_wallLayer->pause();
    if (m_playerBoard != nullptr) m_playerBoard->pause();
    if (m_opponentBoard != nullptr) m_opponentBoard->pause();
    if (m_monsterLayer != nullptr) {
        m_monsterLayer->pause();
        m_monsterLayer->pauseAllMonsters();
    }
}

void GameScene::setGameSceneResume() {
    if (!m_paused) return;
    removeChildByName("tempLayer");
    m_paused = false;
    if (m_skillLayer != nullptr) {
        m_skillLayer->resume();
        m_skillLayer->refresh();
    }
    if (m_wallLayer != nullptr) m_wallLayer->resume();
    if (m_playerBoard != nullptr) m_playerBoard->resume();
    if (m_opponentBoard != nullptr) m_opponentBoard->resume();
    if (m_monsterLayer != nullptr) {
        m_monsterLayer->resume();
        m_monsterLayer->resumeAllMonsters();
    }
    // A pause or help opened during the intro holds the fight until it closes.
    if (m_startPending) {
        m_startPending = false;
        startGame(0.0f);
    }
}
