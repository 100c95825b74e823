#pragma once

#include <string>

// Where the desktop program finds its resources and keeps the player's data.
namespace DataPaths {

// The writable directory: explicit when given, else $XDG_DATA_HOME/gemwall, else
// ~/.local/share/gemwall. Created when missing; empty (with a message in error) when it
// cannot be.
std::string writableDir(const std::string& explicitDir, std::string& error);
// The resource root: explicit when given, else the build's asset folder, else the installed
// one beside the program (../share/gemwall/assets). Empty when none exists.
std::string assetsDir(const std::string& explicitDir, const std::string& programPath);

}  // namespace DataPaths
