/*
 * Converts plain pictures and text tables into the stored forms kept beside them, and removes
 * files of either form. Pictures get a repeating key added to their bytes and a ".lwm" name;
 * tables get their bits inverted and a ".mpp" name. A folder run lists the files, selects by name,
 * groups them by target, then reads, transforms and writes each one, deleting the source only
 * after a successful write. The separate delete pass uses the same selection and naming rules, so
 * these must stay in step. Both report through a Result of written, deleted and failed paths.
 */
#include "game/content/ResourceScrambler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#ifndef GEMWALL_PICTURE_KEY
#error "GEMWALL_PICTURE_KEY (the picture key) must be defined by the build"
#endif

namespace fs = std::filesystem;

namespace {

constexpr char kPictureKey[] = GEMWALL_PICTURE_KEY;
constexpr int kPictureKeyLength = GEMWALL_PICTURE_KEY_LENGTH;
// The subtracted 1 is the literal's terminating zero. A wrong length would make the key loops wrap
// at the wrong place or run past the array.
static_assert(sizeof(kPictureKey) - 1 == kPictureKeyLength, "picture key length mismatch");
static_assert(kPictureKeyLength == 14, "the picture key has 14 characters");

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string withFileName(const std::string& path, const std::string& fileName) {
    return (fs::path(path).parent_path() / fileName).string();
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so an error that only shows at that point still reaches
    // the fail test.
    out.close();
    return !out.fail();
}

bool removeFile(const std::string& path, ResourceScrambler::Result& result) {
    std::error_code error;
    // fs::remove also returns false when the file is already gone, so that case is recorded as
    // failed too.
    if (!fs::remove(path, error)) {
        eng::log("ResourceScrambler: cannot delete %s (%s)", path.c_str(), error.message().c_str());
        result.failed.push_back(path);
        return false;
    }
    result.deleted.push_back(path);
    return true;
}

using Transform = void (*)(std::vector<uint8_t>&);
using NameRule = std::string (*)(const std::string&);
using Selector = bool (*)(const std::string&);

std::string pictureTarget(const std::string& path) {
    return withFileName(path, ResourceScrambler::scrambledPictureName(fileNameOf(path)));
}

std::string tableTarget(const std::string& path) {
    return withFileName(path, ResourceScrambler::scrambledTableName(fileNameOf(path)));
}

// Converts every selected file of dir into its stored form. Sources that would be written
// to the same target are refused together: either one would silently replace the other.
ResourceScrambler::Result convertFolder(const std::string& dir, bool recursive, bool deletePlain,
                                        Selector selected, NameRule target, Transform transform) {
    ResourceScrambler::Result result;
    std::map<std::string, std::vector<std::string>> sourcesByTarget;
    // The listing is complete before the first write, so files created by this run are not picked
    // up as sources.
    for (const std::string& path : ResourceScrambler::listFiles(dir, recursive)) {
        if (selected(fileNameOf(path))) sourcesByTarget[target(path)].push_back(path);
    }
    for (const auto& [targetPath, sources] : sourcesByTarget) {
        // For example, "hero.png" and "hero.jpg" both map to "hero.lwm", so neither is converted
        // and both are reported as failed.
        if (sources.size() > 1) {
            for (const std::string& source : sources) {
                eng::log("ResourceScrambler: refused %s: %zu files would be stored as %s",
                         source.c_str(), sources.size(), targetPath.c_str());
                result.failed.push_back(source);
            }
            continue;
        }
        const std::string& source = sources.front();
        std::vector<uint8_t> bytes;
        if (!readFile(source, bytes)) {
            eng::log("ResourceScrambler: cannot read %s", source.c_str());
            result.failed.push_back(source);
            continue;
        }
        transform(bytes);
        if (!writeFile(targetPath, bytes)) {
            eng::log("ResourceScrambler: cannot write %s", targetPath.c_str());
            result.failed.push_back(source);
            continue;
        }
        result.written.push_back(targetPath);
        // Reached only when the write succeeded; each failure above skips it and so keeps the
        // plain file. If the deletion fails, the target still counts as written and the source is
        // added to failed.
        if (deletePlain) removeFile(source, result);
    }
    return result;
}

}  // namespace

const char* ResourceScrambler::getPictureKey() {
    return kPictureKey;
}

int ResourceScrambler::getPictureKeyLength() {
    return kPictureKeyLength;
}

// Inverting twice restores the input, so the same call converts in both directions: 0x3C becomes
// 0xC3 and then 0x3C again.
void ResourceScrambler::complementBytes(std::vector<uint8_t>& bytes) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
}

std::string ResourceScrambler::complementToText(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.size(), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<char>(~bytes[i]);
    return text;
}

// The sum wraps modulo 256, which keeps it reversible: 250 plus a key byte of 10 is stored as 4,
// and subtracting 10 gives 250 again. The key restarts with each call, so a picture has to be
// passed whole, not in pieces.
void ResourceScrambler::addPictureKey(std::vector<uint8_t>& bytes) {
    // The key index wraps by counting, not by a division per byte: pictures are large.
    int k = 0;
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(byte + kPictureKey[k]);
        if (++k == kPictureKeyLength) k = 0;
    }
}

// Undoes addPictureKey and must step through the key identically: bytes 0 to 13 use key positions
// 0 to 13, and byte 14 uses position 0 again.
void ResourceScrambler::subtractPictureKey(std::vector<uint8_t>& bytes) {
    int k = 0;
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(byte - kPictureKey[k]);
        if (++k == kPictureKeyLength) k = 0;
    }
}

std::string ResourceScrambler::scrambledPictureName(const std::string& name) {
    if (name.size() < 4) return name + ".lwm";
    // Cuts the last four characters whatever they are, which fits ".png" and ".jpg": "hero.png"
    // becomes "hero.lwm".
    return name.substr(0, name.size() - 4) + ".lwm";
}

std::string ResourceScrambler::scrambledTableName(const std::string& name) {
    if (endsWith(name, ".xml")) return name.substr(0, name.size() - 4) + ".mpp";
    std::string::size_type json = name.find(".json");
    if (json != std::string::npos) return std::string(name).replace(json, 5, ".mpp");
    // An empty name means the file is no table; isScrambledTable admits only names that one of the
    // two cases above handles.
    return {};
}

// Selects the plain pictures to convert. Names containing ".lwm" are left out so that stored
// pictures are not converted again, and any name containing "Share.png" stays plain.
bool ResourceScrambler::isScrambledPicture(const std::string& fileName) {
    return (contains(fileName, ".png") || contains(fileName, ".jpg")) &&
           !contains(fileName, ".lwm") && !contains(fileName, "Share.png");
}

// Matches by ending, unlike the picture rule, and leaves out exactly "basetext.xml".
bool ResourceScrambler::isScrambledTable(const std::string& fileName) {
    return (endsWith(fileName, ".xml") || endsWith(fileName, ".json")) &&
           fileName != "basetext.xml";
}

std::vector<std::string> ResourceScrambler::listFiles(const std::string& dir, bool recursive) {
    std::vector<std::string> files;
    std::error_code error;
    // A missing folder, or a path that is not a folder, gives an empty list rather than an error.
    if (!fs::is_directory(dir, error)) return files;
    auto collect = [&files](const fs::directory_entry& entry) {
        std::error_code entryError;
        if (entry.is_regular_file(entryError)) files.push_back(entry.path().string());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(dir, error)) collect(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(dir, error)) collect(entry);
    }
    // Directory iteration has no guaranteed order; sorting makes logs and results repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

ResourceScrambler::Result ResourceScrambler::scramblePictures(const std::string& dir,
                                                              bool recursive, bool deletePlain) {
    return convertFolder(dir, recursive, deletePlain, &isScrambledPicture, &pictureTarget,
                         &addPictureKey);
}

ResourceScrambler::Result ResourceScrambler::scrambleTextTables(const std::string& dir,
                                                                bool recursive, bool deletePlain) {
    return convertFolder(dir, recursive, deletePlain, &isScrambledTable, &tableTarget,
                         &complementBytes);
}

// Applies no name rule: the caller picks both paths, so this also handles files the folder run
// skips.
bool ResourceScrambler::scrambleTextFile(const std::string& inPath, const std::string& outPath) {
    std::vector<uint8_t> bytes;
    if (!readFile(inPath, bytes)) {
        eng::log("ResourceScrambler: cannot read %s", inPath.c_str());
        return false;
    }
    complementBytes(bytes);
    if (!writeFile(outPath, bytes)) {
        eng::log("ResourceScrambler: cannot write %s", outPath.c_str());
        return false;
    }
    return true;
}

ResourceScrambler::Result ResourceScrambler::deleteOldFiles(const std::string& dir, int mode,
                                                            bool recursive) {
    Result result;
    for (const std::string& path : listFiles(dir, recursive)) {
        std::string name = fileNameOf(path);
        std::error_code error;
        bool remove = false;
        switch (mode) {
            case kDeletePlainPictures:
                // A plain picture goes only if its stored counterpart exists. Should the existence
                // check fail, it returns false and the file is kept.
                remove = isScrambledPicture(name) && fs::exists(pictureTarget(path), error);
                break;
            case kDeletePlainTables:
                remove = isScrambledTable(name) && fs::exists(tableTarget(path), error);
                break;
            case kDeleteScrambledPictures:
                // Needs no plain counterpart, unlike the two modes above.
                remove = contains(name, ".lwm");
                break;
            default:
                // The mode is examined per file, so an unknown one is logged once, at the first
                // file, and not at all for an empty folder.
                eng::log("ResourceScrambler: unknown delete mode %d", mode);
                return result;
        }
        if (remove) removeFile(path, result);
    }
    return result;
}
