/*
 * Owns the stage objects of one map and builds them from the shared stage table, which must be
 * loaded before initCopyData runs.
 */
#include "game/content/MapData.h"

#include "game/content/CopyData.h"
#include "game/content/DataPool.h"

MapData::MapData(const ConfigMapData& record) : m_record(record) {}

// Defined here because destroying the owned stages needs the full CopyData type, which the header
// only declares.
MapData::~MapData() = default;

std::vector<CopyData*> MapData::getCopyDataList() const {
    std::vector<CopyData*> list;
    list.reserve(m_copies.size());
    for (const auto& copy : m_copies) list.push_back(copy.get());
    return list;
}

bool MapData::isAllCopyUnlocked() const {
    return !m_copies.empty();
}

void MapData::initCopyData() {
    m_copies.clear();
    for (const ConfigCopyData& record :
         DataPool::getInstance()->m_configCopy.getConfigCopyDataList(m_record.id)) {
        m_copies.push_back(std::make_unique<CopyData>(record));
    }
}
