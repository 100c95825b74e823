#include "game/content/CopyData.h"

#include "game/player/UserDataManager.h"

CopyData::CopyData(const ConfigCopyData& record) : m_record(record) {}

bool CopyData::isLocked() const {
    if (m_record.id == 1) return false;
    // Not an id the tables load (they start at 0), and the stage before INT_MIN has no id.
    if (m_record.id < 0) return true;
    return UserDataManager::getUserCopyStar(m_record.id - 1) <= 0;
}

bool CopyData::isMinerLocked() const {
    if (m_record.id == 1) return false;
    if (m_record.id < 0) return true;
    return UserDataManager::getUserMinerCopyStar(m_record.id - 1) <= 0;
}
