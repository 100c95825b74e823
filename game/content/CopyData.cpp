#include "game/content/CopyData.h"

#include "game/player/UserDataManager.h"

CopyData::CopyData(const ConfigCopyData& record) : m_record(record) {}

bool CopyData::isLocked() const {
    if (m_record.id == 1) return false;
    return UserDataManager::getUserCopyStar(m_record.id - 1) <= 0;
}

bool CopyData::isMinerLocked() const {
    if (m_record.id == 1) return false;
    return UserDataManager::getUserMinerCopyStar(m_record.id - 1) <= 0;
}
