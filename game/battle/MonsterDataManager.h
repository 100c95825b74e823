#pragma once

#include "game/battle/MonsterData.h"

#include <vector>

// One wave of a stage: its monsters' records (the templates each node copies), when it
// appears, and whether the wave clock waits for an empty field after it.
class MonsterDataManager {
public:
    MonsterDataManager(float appearTimeSec, bool pause);

    void addMonsterData(const MonsterData& data) { m_monsters.push_back(data); }
    std::vector<MonsterData>& getMonsterDataList() { return m_monsters; }
    const std::vector<MonsterData>& getMonsterDataList() const { return m_monsters; }

    // Seconds from the start of the stage.
    float getAppearTime() const { return m_appearTimeSec; }
    bool isPause() const { return m_pause; }
    bool isAppeared() const { return m_appeared; }
    void setAppeared(bool appeared) { m_appeared = appeared; }

    // Counts the nodes made from this wave that still fight.
    void onMonsterCreated() { ++m_fighting; }
    void onMonsterGone();
    // True once the wave has appeared and no monster it brought still fights.
    bool isOver() const { return m_appeared && m_fighting == 0; }

private:
    std::vector<MonsterData> m_monsters;
    float m_appearTimeSec = 0.0f;
    bool m_pause = false;
    bool m_appeared = false;
    int m_fighting = 0;
};
