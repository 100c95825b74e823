/*
 * Maps message numbers to texts and fills a number into a text by plain string replacement, with
 * later loads merging into earlier ones.
 */
#include "game/content/ConfigText.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigText::loadFromXml(const tinyxml2::XMLElement* language) {
    if (language == nullptr) return;
    for (const tinyxml2::XMLElement* item = language->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        int id = xml_util::getCurAttributeInt(item, "id", 0);
        m_items[id] = xml_util::getCurAttributeText(item, "dsp");
    }
}

void ConfigText::clear() {
    m_items.clear();
}

std::string ConfigText::getText(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? std::string() : found->second;
}

std::string ConfigText::getText(int id, int value) const {
    // A missing id gives an empty text, which has no placeholder and so comes back empty.
    return fillValue(getText(id), value);
}

std::string ConfigText::fillValue(const std::string& text, int value) {
    std::string::size_type at = text.find("%d");
    if (at == std::string::npos) return text;
    std::string filled = text;
    // Replaces the two characters of "%d" only once: "%d of %d" with 3 becomes "3 of %d".
    filled.replace(at, 2, std::to_string(value));
    return filled;
}
