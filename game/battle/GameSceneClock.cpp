// The battle clock, the stage goals, the waves, the pause and the arena opponent board's pace.
#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/PodbotData.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"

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
    const PodbotData* opponent = m_skillLayer != nullptr ? m_skillLayer->getPodbotData() : nullptr;
    return opponent != nullptr ? opponent->getCurHp() : 0;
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
    // A yellow-2 or blue-4 hold still running keeps the opponent board still.
    if (m_opponentBoard != nullptr && m_opponentBoardHolds == 0) m_opponentBoard->resume();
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

void GameScene::startOpponentBoard() {
    if (m_opponentBoard == nullptr) return;
    m_opponentRunning = true;
    m_opponentProgressSec = 0.0;
    applyOpponentInterval();
    schedule([this](float dt) { driveOpponentBoard(dt); }, "opponentBoard");
}

void GameScene::driveOpponentBoard(float dtSec) {
    // A pause or a hold wins over a slow: the board gets no closer to its next move. The
    // slows' own timers run on meanwhile.
    if (m_paused || m_gameOver || m_opponentBoardHolds > 0 || m_opponentBoard == nullptr) return;
    const float base = m_opponentBoard->getAutoMoveInterval();
    if (base <= 0.0f || m_opponentInterval <= 0.0f) return;
    // Progress is counted in the board's own seconds, so a slow that begins or ends between
    // two moves stretches only the part of the wait it covers.
    m_opponentProgressSec += static_cast<double>(dtSec) * base / m_opponentInterval;
    if (m_opponentProgressSec + 1e-9 < base) return;
    m_opponentProgressSec = std::max(0.0, m_opponentProgressSec - base);
    ++m_opponentMoves;
    m_opponentBoard->update(m_opponentInterval);
}

void GameScene::slowOpponentBoard(double percent, float seconds) {
    if (m_opponentBoard == nullptr || percent <= 0.0 || seconds <= 0.0f) return;
    const int id = ++m_skillTimerCount;
    m_opponentSlows.push_back({id, static_cast<float>(1.0 + percent)});
    applyOpponentInterval();
    scheduleOnce(
        [this, id](float) {
            std::erase_if(m_opponentSlows,
                          [id](const OpponentSlow& slow) { return slow.id == id; });
            applyOpponentInterval();
        },
        seconds, "opponentSlow" + std::to_string(id));
}

void GameScene::applyOpponentInterval() {
    // A slow released before the fight begins counts from its release; the pace shows from
    // the first move's wait on.
    if (m_opponentBoard == nullptr || !m_opponentRunning) return;
    // Slows do not stack: each lasts its own time, and while several run the strongest sets
    // the pace. Multiplying them would let a few slows all but freeze the board, which is the
    // holds' part (yellow 2, blue 4); keeping the strongest until the last one ends would
    // stretch a short strong slow past its own time.
    float factor = 1.0f;
    for (const OpponentSlow& slow : m_opponentSlows) factor = std::max(factor, slow.factor);
    m_opponentInterval = m_opponentBoard->getAutoMoveInterval() * factor;
}

void GameScene::stopOpponentBoard() {
    m_opponentRunning = false;
    unschedule("opponentBoard");
    if (m_opponentBoard != nullptr) m_opponentBoard->pause();
}
