/*
 * Turns a monster's table record into the numbers and frame names that battle code reads. The
 * record is copied and never altered: hit points are worked out once in the constructor, while
 * attack, walking time, launch position and weight are derived from the record at each call, with
 * unusable values replaced. The four animation getters share frameList, which numbers its names
 * through frameName.
 */
#include "game/battle/MonsterData.h"

#include <algorithm>
#include <cstdio>

// The mineral doubling goes into the hit points here but not into m_config, so copying a
// MonsterData cannot double them twice. A record with 150 hp gives 300 for current, maximum and
// base.
MonsterData::MonsterData(const ConfigMonsterData& config, bool isMineral)
    : m_config(config), m_isMineral(isMineral) {
    m_hp = isMineral ? config.hp * 2 : config.hp;
    m_maxHp = m_hp;
    m_baseHp = m_hp;
}

// The timer counts up from 0 and the limit is inclusive: with an interval of 2, a timer of exactly
// 2.0 may launch.
bool MonsterData::enableLaunch() const {
    return m_attackTimerSec >= m_config.interval;
}

int MonsterData::getAtk() const {
    return m_isMineral ? m_config.aggression * 2 : m_config.aggression;
}

float MonsterData::getMoveVelocity() const {
    return std::max(0.1f, static_cast<float>(m_config.speed));
}

float MonsterData::getLaunchPosPercent() const {
    if (!(m_config.atk_pos > 0.0f)) return 1.0f;  // also catches NaN
    return std::min(m_config.atk_pos, 1.0f);
}

float MonsterData::getWeight() const {
    return m_config.weight > 0 ? static_cast<float>(m_config.weight) : 1.0f;
}

std::string MonsterData::frameName(const std::string& texture, int index) {
    // Only the first "%d" is a number; the rest of the text is copied as it stands, so a
    // texture text from the tables can never act as a format of its own.
    const size_t at = texture.find("%d");
    // Without a placeholder each index gives the same name, so frameList then returns n equal
    // entries.
    if (at == std::string::npos) return texture;
    char number[16];
    // With "walk_%d.png", index 7 gives "walk_07.png" and 12 gives "walk_12.png". The longest int
    // with its leading zero takes 12 characters, so 16 bytes are enough.
    std::snprintf(number, sizeof number, index <= 9 ? "0%d" : "%d", index);
    return texture.substr(0, at) + number + texture.substr(at + 2);
}

namespace {

std::vector<std::string> frameList(const std::string& prefix, const std::string& texture, int count,
                                   int recordCount) {
    // A count of 0 or less falls back to the record's count; if that is not positive either, the
    // list is empty.
    const int n = count > 0 ? count : recordCount;
    std::vector<std::string> frames;
    for (int i = 1; i <= n; ++i) frames.push_back(MonsterData::frameName(prefix + texture, i));
    return frames;
}

}  // namespace

std::vector<std::string> MonsterData::getMoveAnimateFrames(const std::string& prefix,
                                                           int count) const {
    return frameList(prefix, m_config.move_tex, count, m_config.move_num);
}

std::vector<std::string> MonsterData::getAttackAnimateFrames(const std::string& prefix,
                                                             int count) const {
    return frameList(prefix, m_config.atk_tex, count, m_config.attack_num);
}

std::vector<std::string> MonsterData::getBeAttackedAnimateFrames(const std::string& prefix,
                                                                 int count) const {
    return frameList(prefix, m_config.behit_tex, count, m_config.behit_num);
}

std::vector<std::string> MonsterData::getRestAnimateFrames(const std::string& prefix,
                                                           int count) const {
    return frameList(prefix, m_config.stand_tex, count, m_config.stand_num);
}
