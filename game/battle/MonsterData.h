#pragma once

#include "game/battle/SituationType.h"
#include "game/content/ConfigMonster.h"

#include <string>
#include <vector>

// The run-time record of one stage monster: its table record and the numbers that change in
// battle. Every MonsterNode owns its own copy, so two live monsters never share hit points.
class MonsterData {
public:
    // hp, maxHp and baseHp from the record's hp; hp and attack doubled for a mineral stage.
    MonsterData(const ConfigMonsterData& config, bool isMineral);

    // Run-time id, unique within a monster layer (the key by which nodes are found).
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getHp() const { return m_hp; }
    void setHp(int hp) { m_hp = hp; }
    int getMaxHp() const { return m_maxHp; }
    int getBaseHp() const { return m_baseHp; }
    // A cyclic stage starts its waves again with full hit points.
    void restoreHp() { m_hp = m_baseHp; }
    bool isAlive() const { return m_hp > 0; }

    float getAttackTimer() const { return m_attackTimerSec; }
    void setAttackTimer(float seconds) { m_attackTimerSec = seconds; }
    // True once the timer has reached the record's interval.
    bool enableLaunch() const;

    int getRow() const { return m_row; }
    void setRow(int row) { m_row = row; }
    SituationType getSituation() const { return m_situation; }
    void setSituation(SituationType situation) { m_situation = situation; }
    // The wave number the monster came with (0 for monsters no wave brought).
    int getWave() const { return m_wave; }
    void setWave(int wave) { m_wave = wave; }

    const ConfigMonsterData& getConfig() const { return m_config; }
    int getMonsterId() const { return m_config.id; }
    int getAtk() const;
    // Seconds the monster needs to walk from x = 0 to its end position; at least 0.1.
    float getMoveVelocity() const;
    // The end position as a fraction of the launch line: atk_pos held to (0, 1]; 0 or less
    // (or a missing value) reads as 1.
    float getLaunchPosPercent() const;
    // The record's weight; 0, negative or missing counts as 1 so hit reactions never divide
    // by zero.
    float getWeight() const;
    int getBeSkillAttackedPriority() const { return m_config.priority; }
    int getSkillId() const { return m_config.skill_id; }
    bool isBoss() const { return m_config.boss; }

    // Frame names of the four animations: for i = 1..count (0: the record's count) the
    // record's texture text, behind prefix, as a printf format of i, where "%d" reads as
    // "0%d" for i <= 9 (frames 01..09, 10, 11 ...).
    std::vector<std::string> getMoveAnimateFrames(const std::string& prefix = "",
                                                  int count = 0) const;
    std::vector<std::string> getAttackAnimateFrames(const std::string& prefix = "",
                                                    int count = 0) const;
    std::vector<std::string> getBeAttackedAnimateFrames(const std::string& prefix = "",
                                                        int count = 0) const;
    std::vector<std::string> getRestAnimateFrames(const std::string& prefix = "",
                                                  int count = 0) const;

    // One frame name of a texture text, numbered as above.
    static std::string frameName(const std::string& texture, int index);

private:
    ConfigMonsterData m_config;
    bool m_isMineral = false;
    int m_id = 0;
    int m_hp = 0;
    int m_maxHp = 0;
    int m_baseHp = 0;
    float m_attackTimerSec = 0.0f;
    int m_row = 0;
    int m_wave = 0;
    SituationType m_situation = SITUATION_FREE;
};
