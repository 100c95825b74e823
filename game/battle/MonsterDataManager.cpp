/*
 * Keeps one wave's timing and its count of fighting monsters, never below zero.
 */
#include "game/battle/MonsterDataManager.h"

MonsterDataManager::MonsterDataManager(float appearTimeSec, bool pause)
    : m_appearTimeSec(appearTimeSec), m_pause(pause) {}

void MonsterDataManager::onMonsterGone() {
    if (m_fighting > 0) --m_fighting;
}
