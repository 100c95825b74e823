#pragma once

#include <optional>
#include <string>

namespace gwserver {

// What the gemwall-server command line asked for.
struct ServerOptions {
    int port = 4568;
    std::string bind = "127.0.0.1";
    std::string db;        // a SQLite file, or a postgresql:// URI
    std::string signFile;  // empty: the build's access token
    int arenaHouse = 20;
    int threads = 16;
    bool help = false;

    // Parses argv; nothing on a bad or unknown option, with error set.
    static std::optional<ServerOptions> parse(int argc, const char* const* argv,
                                              std::string& error);
    static const char* usage();
    // The access token: the first line of signFile (24 characters of Base64 text), or the
    // build's own when no file is named. Nothing when the file is unreadable or malformed.
    std::optional<std::string> readSign(std::string& error) const;
};

}  // namespace gwserver
