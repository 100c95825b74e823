// The base data and the text table: both XML readers over the same input, then the stage
// and map rules that do arithmetic on the ids read.
#include "game/content/CopyData.h"
#include "game/content/DataPool.h"
#include "game/content/MapData.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    DataPool* pool = DataPool::getInstance();
    pool->loadFromXml(text, false);
    pool->loadFromTextData(text);
    for (int id : pool->m_configCopy.getAllCopyDataId()) {
        pool->m_configCopy.getNextCopyId(id);
        const CopyData stage(pool->m_configCopy.getConfigCopyData(id));
        stage.isLocked();
        stage.isMinerLocked();
        pool->m_configText.getText(id, id);
    }
    pool->loadUserData();
    for (const MapData* map : pool->m_mapDataManager.getMapDataList()) {
        pool->m_mapDataManager.isLocked(map->getId());
    }
    DataPool::destroyInstance();
    fuzz::endInput();
    return 0;
}
