#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils;

// Rules the game installs into FileUtils for resources that are stored in another form than
// the one callers ask for (a different file name, transformed bytes). Every hook has a
// do-nothing default, so a resolver overrides only what it needs.
class FileResolver {
public:
    virtual ~FileResolver() = default;

    // Called by FileUtils::fullPathForFilename when name is found nowhere on the search
    // paths: another name to resolve instead, or empty for none. Not called again for the
    // returned name.
    virtual std::string fallbackName(const std::string& name) {
        (void)name;
        return {};
    }

    // Called by FileUtils::getStringFromFile before its own reading. Returns true and sets
    // text when the resolver produced the text itself (it reads raw bytes through
    // files.getDataFromFile, which never calls back into the resolver).
    virtual bool readText(FileUtils& files, const std::string& name, std::string& text) {
        (void)files;
        (void)name;
        (void)text;
        return false;
    }

    // Called on the raw bytes of a picture file, with the file's full path, before they are
    // decoded (synchronously or on a loader thread: must be thread-safe).
    virtual void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>& bytes) {
        (void)fullPath;
        (void)bytes;
    }
};

}  // namespace eng
