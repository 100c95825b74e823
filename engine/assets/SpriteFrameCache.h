#pragma once

#include "engine/assets/SpriteFrame.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

// Named sprite frames, most of them registered from ".plist" atlases in the XML property-list
// form (frame lists of format 1 and 2: frame, offset, rotated, sourceColorRect, sourceSize;
// format 3: textureRect, textureRotated, spriteOffset, spriteSize, spriteSourceSize, aliases).
// Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Registers the frames of plist (resolved through FileUtils) with the picture its metadata
    // names in textureFileName (looked for beside the plist first, then by bare name), or else
    // the plist's name with ".png" in place of ".plist". False with a log line when the plist
    // is missing or malformed or the picture cannot be loaded: then no frame is registered.
    // A frame whose rectangle lies outside the picture is skipped with a log line. A sheet
    // already loaded, with all its frames still registered, is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Unregisters the frames that plist registered (not those another sheet or addSpriteFrame
    // registered under the same names since).
    void removeSpriteFramesFromFile(const std::string& plist);

    // Registers frame under name, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // The frame, or nullptr with a log line (once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Unregisters the frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the plist's key, empty for addSpriteFrame
    };

    SpriteFrameCache() = default;
    std::string sheetKey(const std::string& plist) const;
    bool isSheetComplete(const std::string& key) const;
    // The three ways of adding a sheet: with texture when given, else textureFile when not
    // empty, else the picture the plist's metadata names.
    bool loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    void unregisterSheet(const std::string& key);

    std::map<std::string, Entry> m_frames;
    // For each loaded plist key, the names it registered.
    std::map<std::string, std::vector<std::string>> m_sheets;
    std::set<std::string> m_reportedNames;
};

}  // namespace eng
