#pragma once

#include "engine/assets/FileResolver.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // resolver's fallback name the same way. Empty when nothing exists. Results for bare
    // names are cached per name while the file exists: a file created later in an earlier
    // folder does not shadow one already found. A bare name found nowhere is remembered as
    // missing until this object writes, removes or creates a file or folder, the folders or
    // the resolver change, or purgeCachedEntries() is called: a missing name looked for again
    // (an animation's absent frames, every frame) costs no look through every folder.
    std::string fullPathForFilename(const std::string& name) const;
    // Forgets every name found or missing and which search folders exist; for files and
    // folders made behind this object's back. A search folder that does not exist when a name
    // is first looked for is skipped until then (or until this object writes or creates one).
    void purgeCachedEntries();
    // Changes whenever a name may resolve to another file than before (the root, the search
    // paths or the resolver changed, or the caches were purged); for caches keyed by name.
    uint64_t getLookupGeneration() const;
    bool isFileExist(const std::string& name) const;

    // The whole file as raw bytes (name resolved as above); empty when missing or unreadable.
    // Never consults the resolver's text or picture rules.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // The file as text: the resolver's readText first, else the raw bytes up to the first
    // zero byte. Empty when missing.
    std::string getStringFromFile(const std::string& name) const;
    // The raw bytes of the picture file at fullPath, passed through the resolver's
    // restorePictureBytes: what a decoder must see. Empty when unreadable. Thread-safe.
    std::vector<uint8_t> getPictureDataFromFile(const std::string& fullPath) const;

    // Writes (creating or replacing) the file at fullPath; false with a log line on failure.
    // The data goes to a temporary file beside it first, so a failed write never leaves a
    // truncated file behind.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    // Creates the directory and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& fullPath) const;
    bool isDirectoryExist(const std::string& fullPath) const;
    // Full paths of the entries of a directory (not "." or ".."), sorted; recursive on request.
    // Directories are listed too, with a trailing '/'. Empty when dirPath is no directory.
    std::vector<std::string> listFiles(const std::string& dirPath, bool recursive = false) const;

    // The writable directory, ending with '/'; created when missing. Until one is set it is
    // $XDG_DATA_HOME/gemwall/, else $HOME/.local/share/gemwall/.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Installs the game's resolver (nullptr: none). Hooks already running on another thread
    // finish with the resolver they started with.
    void setResolver(std::unique_ptr<FileResolver> resolver);
    FileResolver* getResolver() const;

private:
    FileUtils();
    std::string resolveOnSearchPaths(const std::string& name) const;
    // The search directories that exist, in order; found once, then kept until a cache reset.
    std::shared_ptr<const std::vector<std::string>> presentDirectories() const;
    std::shared_ptr<FileResolver> currentResolver() const;
    // After a write, removal or new folder: a name missing so far may exist now.
    void forgetMissingNames() const;
    // Call with m_mutex held after the root or the search paths changed.
    void rebuildSearchDirectories();

    mutable std::mutex m_mutex;
    std::string m_resourceRoot;
    // As given; relative ones are joined to the root when a name is resolved.
    std::vector<std::string> m_searchPaths;
    // The folders a bare name is looked for in, in order, each ending with '/': the root, then
    // the search paths. Replaced, never changed, so a reader keeps a consistent list.
    std::shared_ptr<const std::vector<std::string>> m_searchDirectories;
    // Those of them that exist, or null until the next look-up finds them.
    mutable std::shared_ptr<const std::vector<std::string>> m_presentDirectories;
    uint64_t m_lookupGeneration = 0;
    // Bare names already resolved to an existing file. A hit is checked to still exist; the
    // cache is emptied whenever the root, the search paths or the resolver change.
    mutable std::unordered_map<std::string, std::string> m_resolvedNames;
    // Bare names found in no folder, under either name, since the cache was last emptied.
    mutable std::unordered_set<std::string> m_missingNames;
    std::string m_writablePath;
    std::shared_ptr<FileResolver> m_resolver;
};

}  // namespace eng
