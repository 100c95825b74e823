/*
 * Reads bitmap font descriptions in text form and shares the parsed result by full path. create()
 * resolves the name, looks in the cache and otherwise runs parse(), which cuts the text into
 * lines, splits each into a tag and key=value pairs, and fills the tables that the glyph and
 * kerning lookups read. The "common" line must come before the "page" lines, because it sets how
 * many pages there are. A problem found in parse() ends it with a log line, and the half-filled
 * object is dropped without reaching the cache.
 */
#include "engine/assets/BMFontConfiguration.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace eng {

namespace {

// The map is a function-local static, so it is built on the first call and does not depend on the
// start-up order of other globals.
std::map<std::string, RefPtr<BMFontConfiguration>>& cache() {
    static std::map<std::string, RefPtr<BMFontConfiguration>> s_cache;
    return s_cache;
}

// One line of the text form: a tag followed by key=value pairs, values optionally quoted.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Splits one line into out, which is emptied first so that one object can serve every line. For
// example, page id=0 file="a b.png" gives the tag page, id as 0 and file as a b.png. False means a
// quoted value has no closing quote; an empty line succeeds with an empty tag.
bool splitLine(const std::string& line, FntLine& out) {
    out.tag.clear();
    out.values.clear();
    size_t pos = 0;
    auto skipSpaces = [&] {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) {
            ++pos;
        }
    };
    auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
    skipSpaces();
    while (pos < line.size() && !isSpace(line[pos])) out.tag.push_back(line[pos++]);
    for (;;) {
        skipSpaces();
        if (pos >= line.size()) return true;
        std::string key;
        while (pos < line.size() && line[pos] != '=' && !isSpace(line[pos]))
            key.push_back(line[pos++]);
        if (pos >= line.size() || line[pos] != '=') continue;  // a bare word carries nothing
        ++pos;
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            size_t close = line.find('"', pos + 1);
            if (close == std::string::npos) return false;
            value = line.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            while (pos < line.size() && !isSpace(line[pos])) value.push_back(line[pos++]);
        }
        // A key repeated on the line keeps its last value.
        out.values[key] = value;
    }
}

// The integer under key. A missing key gives fallback, or false when required; a value that is
// not a whole decimal integer is always false.
bool readInt(const FntLine& line, const char* key, bool required, long fallback, long& out) {
    auto found = line.values.find(key);
    if (found == line.values.end()) {
        out = fallback;
        return !required;
    }
    const std::string& text = found->second;
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not reset it on success, so an old error has
    // to be cleared first.
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // The end check turns down text such as 12px, and the int range check lets callers narrow the
    // result to int without losing digits.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    out = value;
    return true;
}

// Keeps the slash, so a file name can be appended directly: fonts/a.fnt gives fonts/. A path
// without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntName) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(fntName);
    if (fullPath.empty()) {
        log("BMFontConfiguration: cannot find %s", fntName.c_str());
        return nullptr;
    }
    auto found = cache().find(fullPath);
    if (found != cache().end()) return found->second.get();

    RefPtr<BMFontConfiguration> config(new BMFontConfiguration());
    config->release();  // the RefPtr holds the only reference
    // A failed parse is not remembered, so the next create() for this file reads it again.
    if (!config->parse(files->getStringFromFile(fullPath), fullPath)) return nullptr;
    cache()[fullPath] = config;
    return config.get();
}

void BMFontConfiguration::clearCache() {
    cache().clear();
}

const BMFontDef* BMFontConfiguration::getCharacter(uint32_t codepoint) const {
    auto found = m_chars.find(codepoint);
    return found == m_chars.end() ? nullptr : &found->second;
}

int BMFontConfiguration::getKerningAmount(uint32_t first, uint32_t second) const {
    // The pair is ordered: kerning for A then V says nothing about V then A.
    auto found = m_kerning.find({first, second});
    return found == m_kerning.end() ? 0 : found->second;
}

bool BMFontConfiguration::parse(const std::string& text, const std::string& fntFullPath) {
    m_filePath = fntFullPath;
    const char* where = fntFullPath.c_str();
    // The text form starts with a tag, so these three letters at the start mark the binary form. A
    // text shorter than that is simply unequal and goes on to fail for lack of a common line.
    if (text.compare(0, 3, "BMF") == 0) {
        log("BMFontConfiguration: %s is a binary font; only the text form is read", where);
        return false;
    }
    std::istringstream lines(text);
    std::string raw;
    FntLine line;
    int lineNumber = 0;
    bool haveCommon = false;
    long pageCount = 0;
    std::vector<bool> pageSeen;
    std::vector<BMFontDef> chars;
    // Returns false each time, so a caller can log and leave parse() in one statement.
    auto malformed = [&](const char* problem) {
        if (lineNumber > 0) {
            log("BMFontConfiguration: %s line %d: %s", where, lineNumber, problem);
        } else {
            log("BMFontConfiguration: %s: %s", where, problem);
        }
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        if (!splitLine(raw, line)) return malformed("unterminated quote");
        // Tags not handled in this chain, such as chars and kernings, are skipped, so their counts
        // are not compared with the lines that follow.
        if (line.tag == "info") {
            long size = 0;
            if (!readInt(line, "size", false, 0, size)) return malformed("bad size");
            auto face = line.values.find("face");
            if (face != line.values.end()) m_faceName = face->second;
            m_fontSize = static_cast<int>(size);
        } else if (line.tag == "common") {
            long lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
            if (!readInt(line, "lineHeight", true, 0, lineHeight) || lineHeight <= 0) {
                return malformed("lineHeight missing or not positive");
            }
            // Missing sizes become 0 and a missing page count becomes 1, while a value that is
            // present but not a number fails the file.
            if (!readInt(line, "base", false, 0, base) ||
                !readInt(line, "scaleW", false, 0, scaleW) ||
                !readInt(line, "scaleH", false, 0, scaleH) ||
                !readInt(line, "pages", false, 1, pageCount)) {
                return malformed("bad number");
            }
            // More pages than a font ever has is a broken file, not a reason to allocate.
            if (pageCount < 1 || pageCount > 256) return malformed("page count out of range");
            m_lineHeightPx = static_cast<int>(lineHeight);
            m_basePx = static_cast<int>(base);
            m_scaleWPx = static_cast<int>(scaleW);
            m_scaleHPx = static_cast<int>(scaleH);
            // Sized here so that page lines can arrive in any order and be stored by id. pageSeen
            // records which ids really had a line.
            m_pageFiles.assign(static_cast<size_t>(pageCount), std::string());
            pageSeen.assign(static_cast<size_t>(pageCount), false);
            haveCommon = true;
        } else if (line.tag == "page") {
            long id = 0;
            if (!haveCommon) return malformed("page before common");
            if (!readInt(line, "id", true, 0, id) || id < 0 || id >= pageCount) {
                return malformed("page id out of range");
            }
            auto file = line.values.find("file");
            if (file == line.values.end() || file->second.empty()) return malformed("page file");
            std::string besideFnt = folderOf(fntFullPath) + file->second;
            std::string resolved = FileUtils::getInstance()->fullPathForFilename(besideFnt);
            // When the picture cannot be found, the path it would have beside the font is kept, so
            // a missing picture does not fail the parse.
            m_pageFiles[static_cast<size_t>(id)] = resolved.empty() ? besideFnt : resolved;
            pageSeen[static_cast<size_t>(id)] = true;
        } else if (line.tag == "char") {
            long id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0,
                 xAdvance = 0, page = 0;
            if (!readInt(line, "id", true, 0, id) || !readInt(line, "x", true, 0, x) ||
                !readInt(line, "y", true, 0, y) || !readInt(line, "width", true, 0, width) ||
                !readInt(line, "height", true, 0, height) ||
                !readInt(line, "xadvance", true, 0, xAdvance) ||
                !readInt(line, "xoffset", false, 0, xOffset) ||
                !readInt(line, "yoffset", false, 0, yOffset) ||
                !readInt(line, "page", false, 0, page)) {
                return malformed("char line missing or bad numbers");
            }
            if (id < 0 || x < 0 || y < 0 || width < 0 || height < 0) {
                return malformed("negative char id, position or size");
            }
            BMFontDef def;
            def.charId = static_cast<uint32_t>(id);
            def.rectPx = Rect(static_cast<float>(x), static_cast<float>(y),
                              static_cast<float>(width), static_cast<float>(height));
            def.xOffsetPx = static_cast<int>(xOffset);
            def.yOffsetPx = static_cast<int>(yOffset);
            def.xAdvancePx = static_cast<int>(xAdvance);
            def.page = static_cast<int>(page);
            // Glyphs wait in a list because their page numbers are not yet checked.
            chars.push_back(def);
        } else if (line.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!readInt(line, "first", true, 0, first) ||
                !readInt(line, "second", true, 0, second) ||
                !readInt(line, "amount", true, 0, amount) || first < 0 || second < 0) {
                return malformed("kerning line missing or bad numbers");
            }
            m_kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] =
                static_cast<int>(amount);
        }
    }
    // Zero tells malformed() to leave out the line number, since the problems below concern the
    // file as a whole.
    lineNumber = 0;
    if (!haveCommon) return malformed("no common line");
    for (size_t id = 0; id < pageSeen.size(); ++id) {
        if (!pageSeen[id]) return malformed("a page has no page line");
    }
    for (const BMFontDef& def : chars) {
        // Checked at the end: char lines may come before the page lines.
        if (def.page < 0 || def.page >= pageCount) return malformed("char on a missing page");
        // When an id is listed twice, the later char line replaces the earlier one.
        m_chars[def.charId] = def;
    }
    return true;
}

}  // namespace eng
