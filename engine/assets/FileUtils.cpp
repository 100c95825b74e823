/*
 * Turns resource names into full paths and reads, writes and lists files. A lookup tries the
 * resource root and then the search paths in order, asks the resolver for another name if nothing
 * matches, and remembers both hits and misses. Changing the folders or the resolver drops what was
 * remembered. m_mutex guards the shared lookup state, but searching the disk for a new name and
 * calling the resolver happen outside it; their results are stored afterwards if nothing changed
 * meanwhile. Writing or removing a file also clears the remembered misses.
 */
#include "engine/assets/FileUtils.h"

#include "engine/base/Log.h"

#include <sys/stat.h>
#include <unistd.h>  // unlink, getpid

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

// Guards the instance pointer alone; the state inside the object has its own mutex.
std::mutex s_instanceMutex;
FileUtils* s_instance = nullptr;

bool isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Empty stays empty because a lone slash would turn "no folder" into the root of the file system.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// An absolute, lexically clean directory path ending with '/'; empty stays empty.
std::string absoluteDirectory(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(dir, error);
    // If the absolute form cannot be worked out, the folder is used as it was given, with just the
    // slash added.
    if (error) return withTrailingSlash(dir);
    return withTrailingSlash(path.lexically_normal().string());
}

// Environment values count only when they are absolute paths, since a relative one would change
// meaning with the working folder. Without a usable value the temporary folder serves.
std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/gemwall/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/gemwall/";
    return "/tmp/gemwall/";
}

// The whole file at path; false (with a log line) when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info;
    // The size is just a hint to avoid regrowing the buffer; the loop below reads to the real end,
    // even if the file changes size meanwhile.
    if (::fstat(fileno(file), &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t chunk[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error, so the flag decides which it was; it has to
    // be read before the file is closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("FileUtils: cannot read %s", path.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (s_instance == nullptr) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils() {
    // Gives the search list its first entry, the still empty root, so that lookups have a list to
    // walk before any folder is set.
    rebuildSearchDirectories();
}

// Apart from the constructor, callers hold m_mutex; taking it here again would deadlock. A new
// list is built instead of changing the old one, so a lookup in progress keeps a consistent list
// and can tell by the pointer that it was replaced. With root /res/ and search path hd, the list
// is /res/ and then /res/hd/.
void FileUtils::rebuildSearchDirectories() {
    auto dirs = std::make_shared<std::vector<std::string>>();
    dirs->push_back(m_resourceRoot);
    for (const std::string& path : m_searchPaths) {
        dirs->push_back(withTrailingSlash(isAbsolutePath(path) ? path : m_resourceRoot + path));
    }
    m_searchDirectories = std::move(dirs);
    m_presentDirectories.reset();
    m_resolvedNames.clear();
    m_missingNames.clear();
    ++m_lookupGeneration;
}

// Forgets lookup results but keeps the folder list, for when files changed on disk without going
// through this object.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presentDirectories.reset();
    m_resolvedNames.clear();
    m_missingNames.clear();
    ++m_lookupGeneration;
}

// Remembered hits stay, because fullPathForFilename() checks them on disk at each use. The list of
// present folders goes too, since a folder may have appeared.
void FileUtils::forgetMissingNames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presentDirectories.reset();
    m_missingNames.clear();
}

// The number grows whenever the folder list is rebuilt, the caches are purged or the resolver is
// set, so a caller can compare two readings to see whether its own stored paths may be out of
// date.
uint64_t FileUtils::getLookupGeneration() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookupGeneration;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resourceRoot = absoluteDirectory(dir);
    rebuildSearchDirectories();
}

const std::string& FileUtils::getResourceRoot() const {
    return m_resourceRoot;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A path already listed keeps its place: running the launch sequence twice must not
    // double the list.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), path) != m_searchPaths.end()) {
        return;
    }
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), path);
    } else {
        m_searchPaths.push_back(path);
    }
    rebuildSearchDirectories();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const std::string& path : paths) {
        // The first of several equal paths counts, which keeps the order of preference given by
        // the caller.
        if (std::find(m_searchPaths.begin(), m_searchPaths.end(), path) == m_searchPaths.end()) {
            m_searchPaths.push_back(path);
        }
    }
    rebuildSearchDirectories();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

// Leaves out folders that do not exist, so each name lookup does not probe them again. The disk is
// checked without the lock, and another thread may do the same work at the same time.
std::shared_ptr<const std::vector<std::string>> FileUtils::presentDirectories() const {
    std::shared_ptr<const std::vector<std::string>> all;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_presentDirectories != nullptr) return m_presentDirectories;
        all = m_searchDirectories;
    }
    auto present = std::make_shared<std::vector<std::string>>();
    for (const std::string& dir : *all) {
        // An empty root means the working folder, which is always there.
        if (dir.empty() || isDirectory(dir)) present->push_back(dir);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored only if the list is still the one that was checked. Holding all keeps the old list
    // alive, so a new list cannot reuse its address and pass as the same.
    if (m_searchDirectories == all && m_presentDirectories == nullptr) {
        m_presentDirectories = present;
    }
    return present;
}

// The first folder that has the file wins. An absolute name skips the search and either exists or
// gives an empty result.
std::string FileUtils::resolveOnSearchPaths(const std::string& name) const {
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    const std::shared_ptr<const std::vector<std::string>> dirs = presentDirectories();
    for (const std::string& dir : *dirs) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

// Returns a shared pointer so that the resolver survives a hook call even if setResolver()
// replaces it meanwhile.
std::shared_ptr<FileResolver> FileUtils::currentResolver() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resolver;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::shared_ptr<FileResolver> resolver;
    std::shared_ptr<const std::vector<std::string>> dirsUsed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto cached = m_resolvedNames.find(name);
        if (cached != m_resolvedNames.end()) {
            // A remembered path is checked again, so a file deleted since is searched for anew and
            // may be found in a later folder.
            if (isRegularFile(cached->second)) return cached->second;
            m_resolvedNames.erase(cached);
        }
        if (m_missingNames.count(name) != 0) return {};
        resolver = m_resolver;
        dirsUsed = m_searchDirectories;
    }
    std::string found = resolveOnSearchPaths(name);
    // The hook runs without the lock held, so it may call back into this object.
    if (found.empty() && resolver != nullptr) {
        std::string fallback = resolver->fallbackName(name);
        // Searches the folders directly instead of calling this method again, so a fallback cannot
        // lead to another fallback. A hit is stored below under the name first asked for.
        if (!fallback.empty() && fallback != name) found = resolveOnSearchPaths(fallback);
    }
    // Absolute names are not remembered, so each lookup of one asks the disk again.
    if (!isAbsolutePath(name)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Not cached when the folders or the resolver changed while resolving.
        if (m_searchDirectories == dirsUsed && m_resolver == resolver) {
            if (found.empty()) {
                m_missingNames.insert(name);
            } else {
                m_resolvedNames[name] = found;
            }
        }
    }
    return found;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// A missing file, an unreadable one and an empty one all give an empty result; only the failed
// read is logged by the reader.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    std::string path = fullPathForFilename(name);
    if (path.empty()) return bytes;
    readWholeFile(path, bytes);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::shared_ptr<FileResolver> resolver = currentResolver();
    std::string text;
    // The resolver goes first, even for a file that exists, and gets the name as the caller wrote
    // it, not a full path.
    if (resolver != nullptr && resolver->readText(const_cast<FileUtils&>(*this), name, text)) {
        return text;
    }
    std::vector<uint8_t> bytes = getDataFromFile(name);
    // The text ends at the first zero byte: the bytes a, b, 0, c give "ab".
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::string(bytes.begin(), end);
}

// Takes a path that is already resolved and does not search for it. The resolver may change the
// bytes in place before they are returned.
std::vector<uint8_t> FileUtils::getPictureDataFromFile(const std::string& fullPath) const {
    std::vector<uint8_t> bytes;
    if (fullPath.empty() || !readWholeFile(fullPath, bytes)) return {};
    std::shared_ptr<FileResolver> resolver = currentResolver();
    if (resolver != nullptr) resolver->restorePictureBytes(fullPath, bytes);
    return bytes;
}

// Writes to a temporary file beside the target and renames it over the target at the end. Readers
// therefore see the old content or the new, not a half-written file, and a failed write leaves the
// old file alone.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data,
                                const std::string& fullPath) const {
    if (fullPath.empty()) {
        log("FileUtils: cannot write a file with an empty path");
        return false;
    }
    // The process id and this counter together keep temporary names apart between processes and
    // between threads.
    static std::atomic<unsigned> s_tempCounter{0};
    std::string tempPath = fullPath + ".tmp" + std::to_string(::getpid()) + "_" +
                           std::to_string(s_tempCounter.fetch_add(1));
    FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (file == nullptr) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The call stands before the && so that the flush happens even after a failed write; the same
    // goes for fclose below, which must run to free the handle.
    written = std::fflush(file) == 0 && written;
    int savedErrno = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(savedErrno));
        ::unlink(tempPath.c_str());
        return false;
    }
    if (std::rename(tempPath.c_str(), fullPath.c_str()) != 0) {
        log("FileUtils: cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(tempPath.c_str());
        return false;
    }
    // The file just written may be one that an earlier lookup recorded as missing.
    forgetMissingNames();
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) != 0) {
        log("FileUtils: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // A removed file may uncover another of its name in a later folder.
    forgetMissingNames();
    return true;
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(fullPath, error);
    forgetMissingNames();
    // Success is judged by the folder being there, not by the error code, so a folder that already
    // existed, or that another process made at the same moment, counts as created.
    if (isDirectoryExist(fullPath)) return true;
    log("FileUtils: cannot create directory %s: %s", fullPath.c_str(), error.message().c_str());
    return false;
}

bool FileUtils::isDirectoryExist(const std::string& fullPath) const {
    return isDirectory(fullPath);
}

// Returns sorted paths that begin with dirPath, with a slash at the end of each folder. A folder
// that does not exist gives an empty list without a log line.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath, bool recursive) const {
    std::vector<std::string> entries;
    if (!isDirectoryExist(dirPath)) return entries;
    std::string base = withTrailingSlash(dirPath);
    auto addEntry = [&](const std::filesystem::directory_entry& entry) {
        std::error_code error;
        std::string path = entry.path().string();
        if (entry.is_directory(error)) path.push_back('/');
        entries.push_back(std::move(path));
    };
    std::error_code error;
    if (recursive) {
        std::filesystem::recursive_directory_iterator it(
            base, std::filesystem::directory_options::skip_permission_denied, error);
        // The increment that takes an error code does not throw; a failure ends the loop, and the
        // entries gathered so far are still returned.
        for (; !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            addEntry(*it);
        }
    } else {
        std::filesystem::directory_iterator it(base, error);
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            addEntry(*it);
        }
    }
    if (error) log("FileUtils: cannot list %s: %s", dirPath.c_str(), error.message().c_str());
    // Directory iteration has no fixed order, so sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = absoluteDirectory(dir);
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        // The lock ends with this block because createDirectory() below takes the same mutex
        // through forgetMissingNames() and would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_writablePath.empty() ? defaultWritablePath() : m_writablePath;
    }
    if (!isDirectoryExist(path)) createDirectory(path);
    return path;
}

void FileUtils::setResolver(std::unique_ptr<FileResolver> resolver) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resolver = std::move(resolver);
    // Both kinds of result may have come from the old resolver's fallback names, so neither can be
    // kept.
    m_resolvedNames.clear();
    m_missingNames.clear();
    ++m_lookupGeneration;
}

// The pointer is borrowed: this object may drop the resolver at the next setResolver() call.
FileResolver* FileUtils::getResolver() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resolver.get();
}

}  // namespace eng
