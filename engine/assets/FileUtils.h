#pragma once

#include "engine/assets/FileResolver.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// The resource reader: resolves bare file names through ordered search paths below the
// resource root, reads and writes files, and owns the writable directory.
// Thread-safe for reading (loader threads resolve and read pictures).
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The folder that relative search paths and bare names are resolved under.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const;

    // Appends a search path (relative to the resource root, or absolute) at the end, or at the
    // front. The resource root itself is always searched first.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // Full path of an existing file: an absolute path that exists is returned as is;
    // otherwise root/name, then root/path/name for each search path in order; then the
    // resolver's fallback name the same way. Empty when nothing exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // The whole file as raw bytes (name resolved as above); empty when missing or unreadable.
    // Never consults the resolver's text or picture rules.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // The file as text: the resolver's readText first, else the raw bytes up to the first
    // zero byte. Empty when missing.
    std::string getStringFromFile(const std::string& name) const;

    // Writes (creating or replacing) the file at fullPath; false with a log line on failure.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& fullPath) const;
    bool isDirectoryExist(const std::string& fullPath) const;
    // Full paths of the entries of a directory (not "." or ".."), sorted; recursive on request.
    std::vector<std::string> listFiles(const std::string& dirPath, bool recursive = false) const;

    // The writable directory, ending with '/'; created when missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    void setResolver(std::unique_ptr<FileResolver> resolver);
    FileResolver* getResolver() const;

private:
    FileUtils();
    std::string resolveOnSearchPaths(const std::string& name) const;

    mutable std::mutex m_mutex;
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    std::unique_ptr<FileResolver> m_resolver;
};

}  // namespace eng
