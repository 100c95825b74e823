// The sixteen fairy skills: each notification goes to the part of the battle it acts on.
#include "engine/base/Log.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>

namespace {

// The level record of skill at the player's level of its fairy; zeros for an unknown skill.
skillData skillValues(int skill) {
    SkillManager* skills = SkillManager::getInstance();
    const skillData fairy = skills->getFairyBySkillType(skill);
    if (fairy.Fairy_Id == 0) return skillData{};
    const int level = std::max(UserDataManager::getUserFairyLevel(fairy.Fairy_Id), 1);
    return skills->getFairyLevelData(fairy.Fairy_Id, level);
}

// Where a fairy effect starts: the sender when it is a node, else the skill bar.
eng::Node* senderNode(eng::Ref* sender, eng::Node* fallback) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    return node != nullptr ? node : fallback;
}

void boardSkillMissing(const char* name) {
    eng::log("GameScene: BoardLayer::%s is not built; the skill takes no gems", name);
}

}  // namespace

void GameScene::dispatchSkill(int skill) {
    using Handler = void (GameScene::*)(eng::Ref*);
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
    (this->*kHandlers[skill - 1])(m_skillLayer);
}

void GameScene::onTouchBlueSpriteNum1(eng::Ref*) {
    boardSkillMissing("onTouchBlueSpriteNum1");
}

void GameScene::onTouchGreenSpriteNum1(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchGreenSpriteNum1(senderNode(sender, m_skillLayer));
    if (m_isArena) eng::log("GameScene: PodbotData is not built; green 1 spares the opponent");
}

void GameScene::onTouchYellowSpriteNum1(eng::Ref* sender) {
    if (m_wallLayer != nullptr) m_wallLayer->onTouchYellowSpriteNum1(sender);
    if (m_isArena && m_skillLayer != nullptr) {
        m_skillLayer->setPodbotSkillYellow1(skillValues(3).Skill_Time, false);
    }
}

void GameScene::onTouchRedSpriteNum1(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchRedSpriteNum1(senderNode(sender, m_skillLayer));
    if (m_isArena) eng::log("GameScene: PodbotData is not built; red 1 spares the opponent");
}

void GameScene::onTouchBlueSpriteNum2(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchBlueSpriteNum2(senderNode(sender, m_skillLayer));
    if (m_isArena) eng::log("GameScene: PodbotData is not built; blue 2 spares the opponent");
}

void GameScene::onTouchGreenSpriteNum2(eng::Ref*) {
    const skillData values = skillValues(6);
    m_drainActive = true;
    // Each firing has its own timer; the first to run out ends the drain.
    scheduleOnce([this](float) { m_drainActive = false; }, values.Skill_Time,
                 "drain" + std::to_string(++m_skillTimerCount));
}

void GameScene::onTouchYellowSpriteNum2(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchYellowSpriteNum2(senderNode(sender, m_skillLayer));
    if (m_isArena) eng::log("GameScene: PodbotData is not built; yellow 2 spares the opponent");
}

void GameScene::onTouchRedSpriteNum2(eng::Ref*) {
    m_energyBlocked = true;
    boardSkillMissing("onTouchRedSpriteNum2");
}

void GameScene::onTouchBlueSpriteNum3(eng::Ref* sender) {
    if (m_wallLayer != nullptr) m_wallLayer->onTouchBlueSpriteNum3(sender);
}

void GameScene::onTouchGreenSpriteNum3(eng::Ref*) {
    const skillData values = skillValues(10);
    m_greenPoisonTimed = true;
    m_greenPoison = true;
    m_greenPoisonDamage = values.Skill_Integer;
    m_greenPoisonCount = static_cast<int>(values.Skill_Time);
    if (m_isArena && m_skillLayer != nullptr) {
        m_skillLayer->setPodbotSkillGreen3(values.Skill_Time, true);
    }
    scheduleOnce(
        [this](float) {
            m_greenPoisonTimed = false;
            m_greenPoison = false;
            m_greenPoisonDamage = 0;
            m_greenPoisonCount = 0;
        },
        values.Skill_Time, "poison" + std::to_string(++m_skillTimerCount));
}

void GameScene::onTouchYellowSpriteNum3(eng::Ref*) {
    boardSkillMissing("onTouchYellowSpriteNum3");
}

void GameScene::onTouchRedSpriteNum3(eng::Ref* sender) {
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchRedSpriteNum3(senderNode(sender, m_skillLayer));
    if (m_isArena) eng::log("GameScene: PodbotData is not built; red 3 spares the opponent");
}

void GameScene::onTouchBlueSpriteNum4(eng::Ref* sender) {
    if (m_isArena) {
        eng::log("GameScene: the opponent board's freeze is not built (PodbotData)");
        if (m_skillLayer != nullptr) {
            m_skillLayer->setPodbotSKillBlue4(skillValues(13).Skill_Time, true);
        }
        return;
    }
    if (m_monsterLayer != nullptr)
        m_monsterLayer->onTouchBlueSpriteNum4(senderNode(sender, m_skillLayer));
}

void GameScene::onTouchGreenSpriteNum4(eng::Ref*) {
    boardSkillMissing("onTouchGreenSpriteNum4");
}

void GameScene::onTouchYellowSpriteNum4(eng::Ref*) {
    boardSkillMissing("onTouchYellowSpriteNum4");
}

void GameScene::onTouchRedSpriteNum4(eng::Ref*) {
    const skillData values = skillValues(16);
    m_redBoost = true;
    m_redBoostPercent = static_cast<float>(values.Skill_Percent);
    if (m_playerBoard != nullptr) m_playerBoard->onTouchRedSpriteNum4(true, true, false);
    scheduleOnce(
        [this](float) {
            m_redBoost = false;
            m_redBoostPercent = 0.0f;
            if (m_playerBoard != nullptr) m_playerBoard->onTouchRedSpriteNum4(false, false, false);
        },
        values.Skill_Time, "redBoost" + std::to_string(++m_skillTimerCount));
}
