#pragma once

#include "game/content/ConfigCopy.h"
#include "game/content/ConfigCopyWave.h"
#include "game/content/ConfigMap.h"
#include "game/content/ConfigMonster.h"
#include "game/content/ConfigMonsterSkill.h"
#include "game/content/ConfigText.h"
#include "game/content/ConfigWaveMonster.h"
#include "game/content/MapDataManager.h"

#include <string>

// The game-data tables, read once at launch, and the map and stage objects built from them.
// Other parts read the tables through the public members.
class DataPool {
public:
    static DataPool* getInstance();
    static void destroyInstance();

    // Parses the plain base-data XML (text with its length; no terminating zero is needed
    // in the source buffer) and loads the sections "map", "copy", "monster", "wavemonster"
    // and "copywave" of its first "basedata" element. Text that is not well-formed XML, or
    // has no "basedata" element, loads nothing and returns false with a log line.
    bool loadFromXml(const std::string& text, bool flag);
    // Parses the text table and loads its first "Language" element; false as above.
    bool loadFromTextData(const std::string& text);
    // Builds the map and stage objects from the loaded tables.
    void loadUserData();

    ConfigMap m_configMap;
    ConfigCopy m_configCopy;
    ConfigMonster m_configMonster;
    ConfigCopyWave m_configCopyWave;
    ConfigWaveMonster m_configWaveMonster;
    ConfigText m_configText;
    ConfigMonsterSkill m_configMonsterSkill;
    MapDataManager m_mapDataManager;

private:
    DataPool() = default;
};
