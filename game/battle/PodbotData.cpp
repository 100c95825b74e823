/*
 * Keeps the arena opponent's hit points between 0 and the total, and each of its four charges
 * below 100 once a call returns, by clamping inside the methods that change them.
 */
#include "game/battle/PodbotData.h"

#include "engine/base/Log.h"

#include <algorithm>

PodbotData* PodbotData::create() {
    auto* node = new PodbotData();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void PodbotData::setTotalHp(int hp) {
    // A negative total becomes 0, which keeps the bounds of the clamp in beAtk in order.
    m_totalHp = std::max(hp, 0);
    m_hp = m_totalHp;
}

void PodbotData::beAtk(int damage) {
    if (damage == 0 || m_shielded) return;
    m_hp = std::clamp(m_hp - damage, 0, m_totalHp);
}

void PodbotData::recoverHp(int amount) {
    if (amount <= 0) return;
    m_hp = std::min(m_hp + amount, m_totalHp);
}

bool PodbotData::addSkillValue(int colour, int amount) {
    if (colour < 1 || colour > 4) return false;
    int& charge = m_charge[colour - 1];
    // From 90, adding 25 stops at 100, returns true and leaves 0; the surplus 15 is lost.
    charge = std::clamp(charge + amount, 0, 100);
    if (charge < 100) return false;
    charge = 0;
    return true;
}

int PodbotData::getSkillValue(int colour) const {
    return colour >= 1 && colour <= 4 ? m_charge[colour - 1] : 0;
}

void PodbotData::cleanSkillValue() {
    m_charge.fill(0);
}

void PodbotData::doSkillAction(int fairyId) {
    if (fairyId < 100001 || fairyId > 100016) return;
    eng::log("PodbotData: the opponent's fairy %d is full; its skills are not built, nothing fires",
             fairyId);
}
