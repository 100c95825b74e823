/*
 * Chooses folders by trying candidates in order. writableDir settles on the first one named and
 * creates it, with no second try elsewhere if that fails; assetsDir creates nothing, and an
 * explicit folder that does not exist gives an empty result.
 */
#include "desktop/DataPaths.h"

#include <cstdlib>  // getenv for the XDG folders
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace DataPaths {

std::string writableDir(const std::string& explicitDir, std::string& error) {
    fs::path dir;
    if (!explicitDir.empty()) {
        dir = explicitDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        dir = fs::path(xdg) / "gemwall";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dir = fs::path(home) / ".local" / "share" / "gemwall";
    } else {
        error = "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder itself decides, not the creation's error code, so one that already existed counts
    // too.
    if (!fs::is_directory(dir, ec)) {
        error = "cannot create the data folder " + dir.string();
        return {};
    }
    return fs::absolute(dir, ec).string();
}

std::string assetsDir(const std::string& explicitDir, const std::string& programPath) {
    std::error_code ec;
    if (!explicitDir.empty())
        return fs::is_directory(explicitDir, ec) ? explicitDir : std::string();
    if (fs::is_directory(GEMWALL_DEFAULT_ASSETS, ec)) return GEMWALL_DEFAULT_ASSETS;
    fs::path program = fs::weakly_canonical(fs::path(programPath), ec);
    // A program at /opt/x/bin/gemwall leads to /opt/x/share/gemwall/assets once the ".." is
    // resolved.
    fs::path installed = program.parent_path() / ".." / "share" / "gemwall" / "assets";
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
    return {};
}

}  // namespace DataPaths
