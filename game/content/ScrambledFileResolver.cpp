/*
 * Lets callers keep asking for plain file names: a missing picture or JSON table is looked up
 * under its scrambled name, and the bytes read are turned back before use.
 */
#include "game/content/ScrambledFileResolver.h"

#include "engine/assets/FileUtils.h"
#include "game/content/ResourceScrambler.h"

#include <algorithm>

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string ScrambledFileResolver::fallbackName(const std::string& name) {
    if (!contains(name, ".png") && !contains(name, ".jpg")) return {};
    return ResourceScrambler::scrambledPictureName(name);
}

bool ScrambledFileResolver::readText(eng::FileUtils& files, const std::string& name,
                                     std::string& text) {
    std::string usedName = name;
    std::string path = files.fullPathForFilename(name);
    if (path.empty() && contains(name, ".json")) {
        usedName = ResourceScrambler::scrambledTableName(name);
        path = files.fullPathForFilename(usedName);
    }
    text.clear();
    // A file that cannot be found still gives true, with an empty text, so the result does not
    // tell whether it exists.
    if (path.empty()) return true;
    std::vector<uint8_t> bytes = files.getDataFromFile(path);
    // Complement before the search for a zero below: a stored 255 becomes 0 and ends the text,
    // while a stored 0 becomes 255 and must not end it.
    if (contains(usedName, ".mpp")) ResourceScrambler::complementBytes(bytes);
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    text.assign(bytes.begin(), end);
    return true;
}

void ScrambledFileResolver::restorePictureBytes(const std::string& fullPath,
                                                std::vector<uint8_t>& bytes) {
    if (contains(fullPath, ".lwm") && !bytes.empty()) ResourceScrambler::subtractPictureKey(bytes);
}
