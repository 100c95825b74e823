/*
 * Keeps the single VersionConfig, built on first use and again after destroyInstance, and guards
 * its data switches against bad indexes.
 */
#include "game/online/VersionConfig.h"

namespace {
VersionConfig* s_config = nullptr;
}

VersionConfig* VersionConfig::getInstance() {
    if (s_config == nullptr) s_config = new VersionConfig();
    return s_config;
}

void VersionConfig::destroyInstance() {
    delete s_config;
    s_config = nullptr;
}

bool VersionConfig::isDataSwitchOn(int index) const {
    return index >= 0 && index < kSwitchCount && m_switches[size_t(index)];
}

void VersionConfig::setDataSwitch(int index, bool on) {
    // An index outside 0..3 is ignored; the test must precede the cast, which would turn -1 into a
    // huge index.
    if (index >= 0 && index < kSwitchCount) m_switches[size_t(index)] = on;
}
