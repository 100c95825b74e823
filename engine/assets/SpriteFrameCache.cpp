/*
 * Reads XML property-list atlases and keeps their frames in one map by name. loadSheet, behind all
 * three addSpriteFramesWithFile overloads, resolves the path, parses the plist into a PlistSheet,
 * finds the picture and only then touches the maps, so a failed load leaves earlier frames as they
 * were. m_frames records which sheet owns each name, while m_sheets lists the names a sheet
 * registered. The two drift apart when names are overwritten or removed, which is why
 * isSheetComplete and unregisterSheet compare the owner.
 */
#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <cmath>  // std::isfinite for numbers read from a plist
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

SpriteFrameCache* s_instance = nullptr;

// One frame as a plist lists it; rect keeps the unrotated size, as the file does.
struct PlistFrame {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    // Offset and source size stay zero when the plist leaves them out; SpriteFrame::create takes a
    // zero size as untrimmed.
    Vec2 offset;
    Size sourceSize;
    std::vector<std::string> aliases;
};

struct PlistSheet {
    std::string textureFileName;
    std::vector<PlistFrame> frames;
};

// The element following <key>name</key> among the children of dict, or null.
const tinyxml2::XMLElement* dictValue(const tinyxml2::XMLElement* dict, const char* name) {
    // Accepting null lets lookups be chained: a plist without a root dict or metadata simply
    // yields null further down.
    if (dict == nullptr) return nullptr;
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text != nullptr && std::strcmp(text, name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

// Null means the key is missing or its value is no string, while an empty string element gives "".
// readFrame depends on the difference: a missing offset defaults to zero, but an empty one fails
// to parse and the frame is skipped.
const char* dictString(const tinyxml2::XMLElement* dict, const char* name) {
    const tinyxml2::XMLElement* value = dictValue(dict, name);
    if (value == nullptr || std::strcmp(value->Name(), "string") != 0) return nullptr;
    return value->GetText() != nullptr ? value->GetText() : "";
}

// A property list writes a boolean as an element named true or false, so the element's name is the
// value. A missing key counts as false.
bool dictBool(const tinyxml2::XMLElement* dict, const char* name) {
    const tinyxml2::XMLElement* value = dictValue(dict, name);
    return value != nullptr && std::strcmp(value->Name(), "true") == 0;
}

// Reads exactly count numbers out of a text such as "{{1,2},{3,4}}" or "{5,-6}".
bool readNumbers(const char* text, float* out, int count) {
    if (text == nullptr) return false;
    int found = 0;
    const char* cursor = text;
    while (*cursor != '\0') {
        char ch = *cursor;
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ' || ch == '\t') {
            ++cursor;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(cursor, &end);
        // Refuses text that is no number, infinities and NaN, and a number beyond count, which
        // also keeps out from being overrun. Braces and commas are mere separators, so
        // "{{1,2},{3,4}}" gives 1, 2, 3, 4 and the nesting is not checked.
        if (end == cursor || !std::isfinite(value) || found == count) return false;
        out[found++] = value;
        cursor = end;
    }
    return found == count;
}

bool readFrame(const tinyxml2::XMLElement* dict, PlistFrame& frame, std::string& problem) {
    float rect[4];
    float offset[2] = {0, 0};
    float source[2] = {0, 0};
    // The presence of textureRect decides which set of key names is read; a format number in the
    // metadata is not consulted.
    const bool formatThree = dictValue(dict, "textureRect") != nullptr;
    const char* rectText = dictString(dict, formatThree ? "textureRect" : "frame");
    if (!readNumbers(rectText, rect, 4)) {
        problem = "no readable frame rectangle";
        return false;
    }
    const char* offsetText = dictString(dict, formatThree ? "spriteOffset" : "offset");
    if (offsetText != nullptr && !readNumbers(offsetText, offset, 2)) {
        problem = "unreadable offset";
        return false;
    }
    const char* sourceText = dictString(dict, formatThree ? "spriteSourceSize" : "sourceSize");
    if (sourceText != nullptr && !readNumbers(sourceText, source, 2)) {
        problem = "unreadable source size";
        return false;
    }
    // Only sizes are checked here. A negative x or y is caught in loadSheet, where the rectangle
    // is compared with the picture.
    if (rect[2] < 0 || rect[3] < 0 || source[0] < 0 || source[1] < 0) {
        problem = "negative size";
        return false;
    }
    frame.x = rect[0];
    frame.y = rect[1];
    frame.width = rect[2];
    frame.height = rect[3];
    frame.rotated = dictBool(dict, formatThree ? "textureRotated" : "rotated");
    frame.offset = Vec2(offset[0], offset[1]);
    frame.sourceSize = Size(source[0], source[1]);
    if (formatThree) {
        const tinyxml2::XMLElement* aliases = dictValue(dict, "aliases");
        if (aliases != nullptr && std::strcmp(aliases->Name(), "array") == 0) {
            for (const tinyxml2::XMLElement* alias = aliases->FirstChildElement("string");
                 alias != nullptr; alias = alias->NextSiblingElement("string")) {
                if (alias->GetText() != nullptr) frame.aliases.emplace_back(alias->GetText());
            }
        }
    }
    return true;
}

bool parsePlist(const std::string& text, const std::string& where, PlistSheet& sheet) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("SpriteFrameCache: %s is no readable plist: %s", where.c_str(), document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* plist = document.FirstChildElement("plist");
    const tinyxml2::XMLElement* root =
        plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
    const tinyxml2::XMLElement* frames = dictValue(root, "frames");
    if (frames == nullptr || std::strcmp(frames->Name(), "dict") != 0) {
        log("SpriteFrameCache: %s has no frames dictionary", where.c_str());
        return false;
    }
    const tinyxml2::XMLElement* metadata = dictValue(root, "metadata");
    const char* textureName = dictString(metadata, "textureFileName");
    // Having no picture name at all is no error here: sheet.textureFileName stays empty and
    // loadSheet derives a name from the plist's.
    if (textureName == nullptr || textureName[0] == '\0') {
        textureName = dictString(metadata, "realTextureFileName");
    }
    if (textureName != nullptr) sheet.textureFileName = textureName;

    for (const tinyxml2::XMLElement* key = frames->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const char* name = key->GetText();
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        PlistFrame frame;
        // This text is logged when the tests before readFrame fail; readFrame replaces it with its
        // own reason. Either way only the one frame is dropped and the rest of the sheet goes on.
        std::string problem = "not a dictionary";
        if (name == nullptr || value == nullptr || std::strcmp(value->Name(), "dict") != 0 ||
            !readFrame(value, frame, problem)) {
            log("SpriteFrameCache: %s: frame %s skipped: %s", where.c_str(),
                name != nullptr ? name : "(unnamed)", problem.c_str());
            continue;
        }
        frame.name = name;
        sheet.frames.push_back(std::move(frame));
    }
    return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "sheet.plist" -> "sheet.png"; a name without ".plist" gets ".png" appended.
std::string defaultPictureName(const std::string& plist) {
    const std::string suffix = ".plist";
    // The size test comes first so that the subtraction below cannot wrap around. A name that is
    // just ".plist" has no stem and becomes ".plist.png".
    if (plist.size() > suffix.size() &&
        plist.compare(plist.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return plist.substr(0, plist.size() - suffix.size()) + ".png";
    }
    return plist + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (s_instance == nullptr) s_instance = new SpriteFrameCache();
    return s_instance;
}

// The pointer is cleared before the delete, so code that calls getInstance while the frames are
// being released does not get the cache under destruction. A later getInstance starts a new, empty
// cache.
void SpriteFrameCache::destroyInstance() {
    SpriteFrameCache* cache = s_instance;
    s_instance = nullptr;
    delete cache;
}

// Sheets are stored under their full path. When the file can no longer be found the name is used
// as given, which still matches if the caller passes that full path.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    return fullPath.empty() ? plist : fullPath;
}

// True when each name the sheet registered still belongs to it. If another sheet has since taken
// over "hero.png", or it was removed, the result is false and loadSheet reads the plist again.
// Frames skipped during loading are not in the list, so they do not force a reload.
bool SpriteFrameCache::isSheetComplete(const std::string& key) const {
    auto sheet = m_sheets.find(key);
    if (sheet == m_sheets.end()) return false;
    for (const std::string& name : sheet->second) {
        auto entry = m_frames.find(name);
        if (entry == m_frames.end() || entry->second.sheet != key) return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadSheet(plist, {}, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    if (textureFile.empty()) {
        log("SpriteFrameCache: no picture named for %s: no frames registered", plist.c_str());
        return false;
    }
    return loadSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (texture == nullptr) {
        log("SpriteFrameCache: no picture for %s: no frames registered", plist.c_str());
        return false;
    }
    return loadSheet(plist, {}, texture);
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFile,
                                 Texture2D* texture) {
    std::string key = FileUtils::getInstance()->fullPathForFilename(plist);
    if (key.empty()) {
        log("SpriteFrameCache: cannot find %s: no frames registered", plist.c_str());
        return false;
    }
    if (isSheetComplete(key)) return true;
    PlistSheet sheet;
    if (!parsePlist(FileUtils::getInstance()->getStringFromFile(key), key, sheet)) return false;

    RefPtr<Texture2D> picture(texture);
    if (picture == nullptr) {
        std::string pictureName = textureFile;
        if (pictureName.empty() && !sheet.textureFileName.empty()) {
            // The metadata names the picture relative to the plist's own folder.
            std::string beside = FileUtils::getInstance()->fullPathForFilename(
                folderOf(key) + sheet.textureFileName);
            pictureName = beside.empty() ? sheet.textureFileName : beside;
        }
        // The plist name is used as the caller wrote it, folder included: "ui/menu.plist" leads to
        // "ui/menu.png".
        if (pictureName.empty()) pictureName = defaultPictureName(plist);
        picture = TextureCache::getInstance()->addImage(pictureName);
        if (picture == nullptr) {
            log("SpriteFrameCache: picture %s of %s missing: no frames registered",
                pictureName.c_str(), plist.c_str());
            return false;
        }
    }

    // Done only now that the plist and picture are both at hand. It drops names from an earlier
    // load that the plist may no longer list, and lets the name list below start empty.
    unregisterSheet(key);
    const float textureWidth = static_cast<float>(picture->getPixelsWide());
    const float textureHeight = static_cast<float>(picture->getPixelsHigh());
    std::vector<std::string>& names = m_sheets[key];
    for (const PlistFrame& frame : sheet.frames) {
        // A rotated frame lies turned in the atlas: its area there has the sides swapped.
        Rect area(frame.x, frame.y, frame.rotated ? frame.height : frame.width,
                  frame.rotated ? frame.width : frame.height);
        // For example, a rotated 64x32 frame at x 100 covers x 100 to 132, so it fits a picture
        // 132 pixels wide. Touching the edge is allowed.
        if (area.getMinX() < 0 || area.getMinY() < 0 || area.getMaxX() > textureWidth ||
            area.getMaxY() > textureHeight) {
            log("SpriteFrameCache: %s: frame %s skipped: outside the %gx%g picture", key.c_str(),
                frame.name.c_str(), textureWidth, textureHeight);
            continue;
        }
        RefPtr<SpriteFrame> spriteFrame(SpriteFrame::create(picture.get(), area, frame.rotated,
                                                            frame.offset, frame.sourceSize));
        m_frames[frame.name] = Entry{spriteFrame, key};
        names.push_back(frame.name);
        // Aliases share the one SpriteFrame object, and each is listed in names so that
        // unregistering the sheet removes it too.
        for (const std::string& alias : frame.aliases) {
            m_frames[alias] = Entry{spriteFrame, key};
            names.push_back(alias);
        }
    }
    return true;
}

// Erases only entries still owned by key, so a name since taken over by another sheet or by
// addSpriteFrame survives. A name listed twice is harmless, as the second lookup finds nothing.
void SpriteFrameCache::unregisterSheet(const std::string& key) {
    auto sheet = m_sheets.find(key);
    if (sheet == m_sheets.end()) return;
    for (const std::string& name : sheet->second) {
        auto entry = m_frames.find(name);
        if (entry != m_frames.end() && entry->second.sheet == key) m_frames.erase(entry);
    }
    m_sheets.erase(sheet);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return m_sheets.count(sheetKey(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    unregisterSheet(sheetKey(plist));
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        log("SpriteFrameCache: no frame given for %s", name.c_str());
        return;
    }
    // The empty sheet key marks the entry as owned by no plist, so unloading a sheet leaves it
    // alone. Null was refused above because removeUnusedSpriteFrames dereferences each stored
    // frame.
    m_frames[name] = Entry{frame, {}};
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto entry = m_frames.find(name);
    if (entry != m_frames.end()) return entry->second.frame.get();
    // insert reports true only for a name not seen before, which limits the log to one line per
    // name even when a lookup is repeated for each drawn picture.
    if (m_reportedNames.insert(name).second) {
        log("SpriteFrameCache: no sprite frame named %s", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame registered under aliases is held once per name; decide before erasing any.
    std::map<const SpriteFrame*, int> namesPerFrame;
    for (const auto& [name, entry] : m_frames) ++namesPerFrame[entry.frame.get()];
    std::set<const SpriteFrame*> unused;
    for (const auto& [frame, names] : namesPerFrame) {
        // The cache holds one reference per name. A frame with two aliases has three names, so a
        // count of 3 means nobody else holds it, and 4 means someone does.
        if (frame->getReferenceCount() == names) unused.insert(frame);
    }
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (unused.count(it->second.frame.get()) != 0) {
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

// m_reportedNames is kept, so a missing name that was already logged stays silent after the cache
// is emptied.
void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_sheets.clear();
}

}  // namespace eng
