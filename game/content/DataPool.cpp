#include "game/content/DataPool.h"

#include "engine/base/Log.h"

#include <tinyxml.h>

#include <memory>

namespace {

std::unique_ptr<DataPool>& instance() {
    static std::unique_ptr<DataPool> pool;
    return pool;
}

// The first element named name in document order (depth first, pre-order).
const TiXmlElement* findElement(const TiXmlNode* node, const char* name) {
    for (const TiXmlElement* child = node->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == name) return child;
        if (const TiXmlElement* found = findElement(child, name)) return found;
    }
    return nullptr;
}

// Parses text into document; false with a log line naming what when it is not well-formed.
bool parseDocument(TiXmlDocument& document, const std::string& text, const char* what) {
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        eng::log("DataPool: %s is not well-formed XML (%s, row %d)", what, document.ErrorDesc(),
                 document.ErrorRow());
        return false;
    }
    return true;
}

}  // namespace

DataPool* DataPool::getInstance() {
    std::unique_ptr<DataPool>& pool = instance();
    if (!pool) pool.reset(new DataPool());
    return pool.get();
}

void DataPool::destroyInstance() {
    instance().reset();
}

bool DataPool::loadFromXml(const std::string& text, bool flag) {
    (void)flag;
    TiXmlDocument document;
    if (!parseDocument(document, text, "base data")) return false;
    const TiXmlElement* root = findElement(&document, "basedata");
    if (root == nullptr) {
        eng::log("DataPool: base data has no \"basedata\" element");
        return false;
    }
    m_configMap.loadFromXml(root->FirstChildElement("map"));
    m_configCopy.loadFromXml(root->FirstChildElement("copy"));
    m_configMonster.loadFromXml(root->FirstChildElement("monster"));
    m_configWaveMonster.loadFromXml(root->FirstChildElement("wavemonster"));
    m_configCopyWave.loadFromXml(root->FirstChildElement("copywave"));
    return true;
}

bool DataPool::loadFromTextData(const std::string& text) {
    TiXmlDocument document;
    if (!parseDocument(document, text, "text table")) return false;
    const TiXmlElement* language = findElement(&document, "Language");
    if (language == nullptr) {
        eng::log("DataPool: text table has no \"Language\" element");
        return false;
    }
    m_configText.loadFromXml(language);
    return true;
}

void DataPool::loadUserData() {
    m_mapDataManager.initData();
}
