// The sixteen fairy skills: each notification goes to the part of the battle it acts on.
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/PodbotData.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>

namespace {

// Where a fairy effect starts: the sender when it is a node, else the skill bar.
eng::Node* senderNode(eng::Ref* sender, eng::Node* fallback) {
    // The cast also gives null for a null sender, so a skill applied without one starts from the
    // skill bar.
    auto* node = dynamic_cast<eng::Node*>(sender);
    return node != nullptr ? node : fallback;
}

}  // namespace

// Looks up the numbers of skill 1 to 16 at the level of the fairy that owns it: skill 7 belongs to
// fairy 100007. The player's level is raised to at least 1. For the opponent the result is an
// empty skillData unless that very fairy is in the record with a level above 0.
skillData GameScene::getSkillValues(int skill, bool opponent) const {
    SkillManager* skills = SkillManager::getInstance();
    if (skill < 1 || skill > 16) return skillData{};
    const int fairyId = 100000 + skill;
    int level = std::max(UserDataManager::getUserFairyLevel(fairyId), 1);
    if (opponent) {
        // The opponent's fairy of the skill's colour, at its level.
        const int colour = skill % 4 == 0 ? 4 : skill % 4;
        if (m_skillLayer == nullptr) return skillData{};
        const int opponentFairy = m_skillLayer->getOpponentRecord().fairyIds[colour - 1];
        level = m_skillLayer->getOpponentFairyLevel(colour);
        // The slot of the right colour isn't enough: for skill 8, slot 4 must hold fairy 100008,
        // not another fairy of that colour.
        if (opponentFairy != fairyId || level <= 0) return skillData{};
    }
    return skills->getFairyLevelData(fairyId, level);
}

int GameScene::getBoardSkillCount(int skill, bool opponent) const {
    return getSkillValues(skill, opponent).Skill_Integer;
}

// Only skills 8 and 11 leave a modifier; for the others this does nothing. Skill 8 uses cap A and
// skill 11 cap B, each set to the number of gems taken. Only the player's side is reported to the
// observer.
void GameScene::onBoardSkillRemoval(int skill, int gemCount, BoardLayer* board) {
    // The report that follows holds exactly the gems the skill took: its modifiers apply to
    // that report alone (onGemExplode clears them).
    if (board != nullptr && board == m_opponentBoard) {
        // The opponent's own red 2 or yellow 3: its red-2 flag keeps the report from charging
        // it; the player's power block and gold attack are left alone, or they would act on
        // the player's next report.
        PodbotData* opponent = m_skillLayer != nullptr ? m_skillLayer->getPodbotData() : nullptr;
        if (skill == 8 && opponent != nullptr) opponent->setIsRed2Skill(true);
        if (skill == 8) setBulletCapA(gemCount);
        if (skill == 11) setBulletCapB(gemCount);
        return;
    }
    if (skill == 8) {
        setEnergyBlocked(true);
        setBulletCapA(gemCount);
        reportSkillFlag("energyBlocked", 1);
        reportSkillFlag("bulletCapA", gemCount);
    } else if (skill == 11) {
        setBulletCapB(gemCount);
        setGoldAttacks(true);
        reportSkillFlag("bulletCapB", gemCount);
        reportSkillFlag("goldAttacks", 1);
    }
}

// Deals damage to the opponent now or after a delay. A delay of 0 or less lands within the call,
// without a timer.
void GameScene::hitOpponent(int damage, float delaySec) {
    if (m_skillLayer == nullptr) return;
    // The timer below captures this reference, so the skill layer stays alive until the blow has
    // landed.
    eng::RefPtr<SkillLayer> skills(m_skillLayer);
    if (delaySec <= 0.0f) {
        skills->setPodbotHp(damage, 0, false, false);
        return;
    }
    // The running counter gives each blow its own timer name, so that many can wait at the same
    // time.
    scheduleOnce([skills, damage](float) { skills->setPodbotHp(damage, 0, false, false); },
                 delaySec, "opponentHit" + std::to_string(++m_skillTimerCount));
}

// Counts overlapping holds instead of pausing and resuming blindly. A 3 second hold at 0 s and
// another at 2 s bring the count to 2; at 3 s it falls to 1 and the board stays still; at 5 s it
// reaches 0 and the board may resume.
void GameScene::pauseOpponentBoard(float seconds) {
    if (m_opponentBoard == nullptr || seconds <= 0.0f) return;
    m_opponentBoard->pause();
    ++m_opponentBoardHolds;
    scheduleOnce(
        [this](float) {
            // The last hold to run out lets the board move again (a pause menu keeps it).
            if (--m_opponentBoardHolds == 0 && !m_paused && m_opponentBoard != nullptr) {
                m_opponentBoard->resume();
            }
        },
        seconds, "opponentHold" + std::to_string(++m_skillTimerCount));
}

void GameScene::addSkillScore(int points) {
    setScore(m_score + static_cast<float>(points));
}

// Flags are sent as 1 when set and 0 when they run out; the bullet caps send their gem count
// instead.
void GameScene::reportSkillFlag(const char* name, int value) {
    if (m_observer != nullptr) m_observer->onBattleSkillFlag(name, value);
}

// Entry point that turns a skill number into its handler, with the skill bar as sender. The
// observer is told before the handler runs, so any flag the handler reports comes after the skill
// itself.
void GameScene::dispatchSkill(int skill) {
    using Handler = void (GameScene::*)(eng::Ref*);
    // The order is part of the logic: blue, green, yellow, red, four times over, indexed by skill
    // - 1. Skill 7 picks entry 6, the second yellow. Handlers ask getSkillValues for their own
    // fixed number, so moving an entry would pair a skill with the wrong values.
    static constexpr Handler kHandlers[16] = {
        &GameScene::onTouchBlueSpriteNum1,   &GameScene::onTouchGreenSpriteNum1,
        &GameScene::onTouchYellowSpriteNum1, &GameScene::onTouchRedSpriteNum1,
        &GameScene::onTouchBlueSpriteNum2,   &GameScene::onTouchGreenSpriteNum2,
        &GameScene::onTouchYellowSpriteNum2, &GameScene::onTouchRedSpriteNum2,
        &GameScene::onTouchBlueSpriteNum3,   &GameScene::onTouchGreenSpriteNum3,
        &GameScene::onTouchYellowSpriteNum3, &GameScene::onTouchRedSpriteNum3,
        &GameScene::onTouchBlueSpriteNum4,   &GameScene::onTouchGreenSpriteNum4,
        &GameScene::onTouchYellowSpriteNum4, &GameScene::onTouchRedSpriteNum4,
    };
    if (skill < 1 || skill > 16) return;
    if (m_observer != nullptr) m_observer->onBattleSkill(skill);
    (this->*kHandlers[skill - 1])(m_skillLayer);
}

// The board handlers use this so that a skill fired without a sender isn't taken for a
// re-application.
eng::Ref* GameScene::senderOrBar(eng::Ref* sender) const {
    // A fired skill always has a sender (a re-application has none).
    return sender != nullptr ? sender : static_cast<eng::Ref*>(m_skillLayer);
}

void GameScene::onTouchBlueSpriteNum1(eng::Ref* sender) {
    if (m_playerBoard != nullptr) m_playerBoard->onTouchBlueSpriteNum1(senderOrBar(sender), false);
}

// The monsters take the skill through their layer; in the arena the opponent also takes one blow
// and has its board slowed for Skill_Time.
void GameScene::onTouchGreenSpriteNum1(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchGreenSpriteNum1(senderNode(sender, m_skillLayer));
    if (m_isArena) {
        const skillData values = getSkillValues(2, false);
        hitOpponent(values.Skill_Integer, 0.0f);
        slowOpponentBoard(values.Skill_Percent, values.Skill_Time);
    }
}

void GameScene::onTouchYellowSpriteNum1(eng::Ref* sender) {
    if (m_wallLayer != nullptr) m_wallLayer->onTouchYellowSpriteNum1(sender);
    if (m_isArena && m_skillLayer != nullptr) {
        m_skillLayer->setPodbotSkillYellow1(getSkillValues(3, false).Skill_Time, false);
    }
}

void GameScene::onTouchRedSpriteNum1(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchRedSpriteNum1(senderNode(sender, m_skillLayer));
    if (m_isArena) {
        // Six fire balls, 0.15 s apart.
        const skillData values = getSkillValues(4, false);
        for (int ball = 0; ball < 6; ++ball) {
            // Ball 0 has no delay and hits inside this call; ball 5 lands after 0.75 s.
            hitOpponent(values.Skill_Integer, 0.15f * static_cast<float>(ball));
        }
    }
}

void GameScene::onTouchBlueSpriteNum2(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchBlueSpriteNum2(senderNode(sender, m_skillLayer));
    if (m_isArena) {
        const skillData values = getSkillValues(5, false);
        hitOpponent(values.Skill_Integer, 0.0f);
        // These ticks come on top of the blow above: a Skill_Time of 5 gives six blows, at 0, 1,
        // 2, 3, 4 and 5 seconds. A fraction is cut off, so 3.5 ticks up to second 3.
        for (int tick = 1; tick <= static_cast<int>(values.Skill_Time); ++tick) {
            hitOpponent(values.Skill_Integer, static_cast<float>(tick));
        }
        // Slowed while the blows fall, one a second: for Skill_Time seconds.
        slowOpponentBoard(values.Skill_Percent, values.Skill_Time);
    }
}

void GameScene::onTouchGreenSpriteNum2(eng::Ref*) {
    const skillData values = getSkillValues(6, false);
    m_drainActive = true;
    reportSkillFlag("drainActive", 1);
    // Each firing has its own timer; the first to run out ends the drain.
    scheduleOnce(
        [this](float) {
            // When two firings overlap, the later timer can find the drain already over; this
            // check keeps it from reporting the end twice.
            if (!m_drainActive) return;
            m_drainActive = false;
            reportSkillFlag("drainActive", 0);
        },
        values.Skill_Time, "drain" + std::to_string(++m_skillTimerCount));
}

void GameScene::onTouchYellowSpriteNum2(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchYellowSpriteNum2(senderNode(sender, m_skillLayer));
    if (m_isArena) {
        const skillData values = getSkillValues(7, false);
        hitOpponent(values.Skill_Integer, 0.0f);
        pauseOpponentBoard(values.Skill_Time);
    }
}

void GameScene::onTouchRedSpriteNum2(eng::Ref* sender) {
    // The power block and the bullet cap are set for the report of the gems taken
    // (onBoardSkillRemoval), however long the board makes the skill wait.
    if (m_playerBoard != nullptr) m_playerBoard->onTouchRedSpriteNum2(senderOrBar(sender), false);
}

void GameScene::onTouchBlueSpriteNum3(eng::Ref* sender) {
    if (m_wallLayer != nullptr) m_wallLayer->onTouchBlueSpriteNum3(sender);
}

// Sets up the poison from the values of skill 10, with Skill_Time cut to whole seconds as the
// count. A single timer callback clears all four fields together, so damage and count never
// outlive the flag.
void GameScene::onTouchGreenSpriteNum3(eng::Ref*) {
    const skillData values = getSkillValues(10, false);
    m_greenPoisonTimed = true;
    m_greenPoison = true;
    m_greenPoisonDamage = values.Skill_Integer;
    m_greenPoisonCount = static_cast<int>(values.Skill_Time);
    reportSkillFlag("greenPoison", 1);
    if (m_isArena && m_skillLayer != nullptr) {
        m_skillLayer->setPodbotSkillGreen3(values.Skill_Time, true);
    }
    scheduleOnce(
        [this](float) {
            // Tested before the flag is cleared on the next line; the other way round the end
            // would never be reported. A second overlapping timer finds it false and stays quiet.
            if (m_greenPoisonTimed) reportSkillFlag("greenPoison", 0);
            m_greenPoisonTimed = false;
            m_greenPoison = false;
            m_greenPoisonDamage = 0;
            m_greenPoisonCount = 0;
        },
        values.Skill_Time, "poison" + std::to_string(++m_skillTimerCount));
}

void GameScene::onTouchYellowSpriteNum3(eng::Ref* sender) {
    if (m_playerBoard != nullptr) {
        m_playerBoard->onTouchYellowSpriteNum3(senderOrBar(sender), false);
    }
}

void GameScene::onTouchRedSpriteNum3(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchRedSpriteNum3(senderNode(sender, m_skillLayer));
    if (m_isArena) {
        const skillData values = getSkillValues(12, false);
        hitOpponent(values.Skill_Integer, 0.0f);
        // Each burn tick is a share of the first blow, cut to a whole number. With Skill_Integer
        // 200, Skill_Percent 0.25 and Skill_Time 3, the opponent takes 200 at once and then 50 a
        // second, 350 in all.
        const int burn = static_cast<int>(values.Skill_Integer * values.Skill_Percent);
        for (int tick = 1; tick <= static_cast<int>(values.Skill_Time); ++tick) {
            hitOpponent(burn, static_cast<float>(tick));
        }
    }
}

// In the arena this skill acts on the opponent alone: its board is held and the skill layer is
// told for the same Skill_Time. The early return keeps it from reaching the monster layer.
void GameScene::onTouchBlueSpriteNum4(eng::Ref* sender) {
    if (m_isArena) {
        pauseOpponentBoard(getSkillValues(13, false).Skill_Time);
        if (m_skillLayer != nullptr) {
            m_skillLayer->setPodbotSKillBlue4(getSkillValues(13, false).Skill_Time, true);
        }
        return;
    }
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchBlueSpriteNum4(senderNode(sender, m_skillLayer));
}

void GameScene::onTouchGreenSpriteNum4(eng::Ref* sender) {
    if (m_playerBoard != nullptr) m_playerBoard->onTouchGreenSpriteNum4(senderOrBar(sender), false);
}

void GameScene::onTouchYellowSpriteNum4(eng::Ref* sender) {
    if (m_playerBoard != nullptr) {
        m_playerBoard->onTouchYellowSpriteNum4(senderOrBar(sender), false);
    }
}

// The boost lives in two places, the fields here and the player's board, so both are switched on
// now and both off by the timer. If firings overlap, the first timer ends the boost.
void GameScene::onTouchRedSpriteNum4(eng::Ref*) {
    const skillData values = getSkillValues(16, false);
    m_redBoost = true;
    m_redBoostPercent = static_cast<float>(values.Skill_Percent);
    reportSkillFlag("redBoost", 1);
    if (m_playerBoard != nullptr) m_playerBoard->onTouchRedSpriteNum4(true, true, false);
    scheduleOnce(
        [this](float) {
            if (m_redBoost) reportSkillFlag("redBoost", 0);
            m_redBoost = false;
            m_redBoostPercent = 0.0f;
            // Sent by each timer, even when an earlier one has already ended the boost; only the
            // report above is limited to the first.
            if (m_playerBoard != nullptr) m_playerBoard->onTouchRedSpriteNum4(false, false, false);
        },
        values.Skill_Time, "redBoost" + std::to_string(++m_skillTimerCount));
}
