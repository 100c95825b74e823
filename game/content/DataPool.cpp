#include "game/content/DataPool.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<DataPool>& instance() {
    static std::unique_ptr<DataPool> pool;
    return pool;
}

// The first element named name in document order (depth first, pre-order).
const tinyxml2::XMLElement* findElement(const tinyxml2::XMLNode* node, const char* name) {
    for (const tinyxml2::XMLElement* child = node->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), name) == 0) return child;
        if (const tinyxml2::XMLElement* found = findElement(child, name)) return found;
    }
    return nullptr;
}

// The offset of the first byte of text (up to its first zero byte, where the XML reader stops)
// that does not belong to a well-formed UTF-8 sequence, or npos when there is none. Overlong
// forms, surrogates and code points above U+10FFFF count as malformed.
size_t findInvalidUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    size_t i = 0;
    while (bytes[i] != 0) {
        // Eight bytes of plain ASCII, none of them zero, at a time: the tables are mostly that.
        while (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (((word | (word - 0x0101010101010101ull)) & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        const unsigned char lead = bytes[i];
        if (lead == 0) break;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        // A zero byte ends the text and fails this test, so no read passes it.
        for (size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return std::string::npos;
}

// Deeper element nesting than any table has (they use three levels) is refused before the
// XML reader sees it, with a line that says so. The reader itself recurses once per level and
// refuses a document nested 99 levels or more as not well-formed.
constexpr int kMaxElementDepth = 256;

// Whether the elements of text nest deeper than kMaxElementDepth. Tags are told apart from
// comments, processing instructions, declarations and character data; a stray end tag at
// the top does not lower the count below zero, so nothing can hide depth.
bool nestsTooDeep(const std::string& text) {
    const size_t length = std::strlen(text.c_str());  // the reader stops at a zero byte
    auto skipPast = [&](size_t from, const char* end) {
        const size_t found = text.find(end, from);
        return found == std::string::npos || found >= length ? length : found + std::strlen(end);
    };
    int depth = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            const void* open = std::memchr(text.data() + i, '<', length - i);
            i = open == nullptr ? length : static_cast<const char*>(open) - text.data();
        } else if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            i = skipPast(i + 2, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            depth = std::max(0, depth - 1);
            i = skipPast(i + 2, ">");
        } else {
            // A start tag ends at the first '>' outside a quoted attribute value; it opens a
            // level unless it is an empty-element tag ("/>").
            size_t end = i + 1;
            while (end < length && text[end] != '>') {
                if (text[end] == '"' || text[end] == '\'') {
                    const size_t close = text.find(text[end], end + 1);
                    end = close == std::string::npos || close >= length ? length : close;
                }
                ++end;
            }
            const bool empty = end < length && text[end - 1] == '/';
            if (!empty && ++depth > kMaxElementDepth) return true;
            i = end + 1;
        }
    }
    return false;
}

// Parses text into document; false with a log line naming what when it is not UTF-8, nests
// too deep or is not well-formed. The encoding is checked first: the XML reader walks
// multi-byte characters by their lead byte and would read past the end of a text that stops
// inside one.
bool parseDocument(tinyxml2::XMLDocument& document, const std::string& text, const char* what) {
    const size_t invalid = findInvalidUtf8(text);
    if (invalid != std::string::npos) {
        eng::log("DataPool: %s is not valid UTF-8 (byte %zu)", what, invalid);
        return false;
    }
    if (nestsTooDeep(text)) {
        eng::log("DataPool: %s nests elements deeper than %d levels", what, kMaxElementDepth);
        return false;
    }
    document.Parse(text.c_str());
    if (document.Error()) {
        eng::log("DataPool: %s is not well-formed XML (%s, row %d)", what, document.ErrorName(),
                 document.ErrorLineNum());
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
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parseDocument(document, text, "base data")) return false;
    const tinyxml2::XMLElement* root = findElement(&document, "basedata");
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
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parseDocument(document, text, "text table")) return false;
    const tinyxml2::XMLElement* language = findElement(&document, "Language");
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
