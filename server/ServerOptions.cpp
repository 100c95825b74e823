/*
 * Turns the command line into one ServerOptions value and later loads the access token. parse()
 * walks argv once from left to right over a struct that starts with the defaults, so a repeated
 * option keeps its last value, and the first bad argument ends the walk with error set. readSign()
 * is a separate, later step that needs only signFile, so token trouble shows up after the options
 * were accepted.
 */
#include "server/ServerOptions.h"

#include "wire/Envelope.h"

#include <charconv>
#include <fstream>

namespace gwserver {

namespace {

// The whole text must be a number in lo..hi: "80x" stops before the end, "99999999999" overflows,
// and a leading space or plus sign is refused. out changes only on success.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::optional<ServerOptions> ServerOptions::parse(int argc, const char* const* argv,
                                                  std::string& error) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i onto the value, so the loop's own step then goes past it. The next argument is
        // taken whatever it looks like: "--db --port" names a database "--port".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help") {
            // Parsing goes on after --help, so a bad option behind it is still an error.
            options.help = true;
        } else if (arg == "--port") {
            if (!value(text)) return std::nullopt;
            if (!parseInt(text, 0, 65535, options.port)) {
                error = "--port must be 0..65535";
                return std::nullopt;
            }
        } else if (arg == "--bind") {
            if (!value(options.bind)) return std::nullopt;
            if (options.bind.empty()) {
                error = "--bind needs an address";
                return std::nullopt;
            }
        } else if (arg == "--db") {
            if (!value(options.db)) return std::nullopt;
            if (options.db.empty()) {
                error = "--db needs a file or a postgresql:// URI";
                return std::nullopt;
            }
        } else if (arg == "--sign-file") {
            // An empty value passes here; readSign() treats it like no file at all.
            if (!value(options.signFile)) return std::nullopt;
        } else if (arg == "--arena-house") {
            if (!value(text)) return std::nullopt;
            if (!parseInt(text, 1, 1000, options.arenaHouse)) {
                error = "--arena-house must be 1..1000";
                return std::nullopt;
            }
        } else if (arg == "--threads") {
            if (!value(text)) return std::nullopt;
            if (!parseInt(text, 1, 256, options.threads)) {
                error = "--threads must be 1..256";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Checked after the loop because --db may stand anywhere on the line.
    if (!options.help && options.db.empty()) {
        error = "--db is required";
        return std::nullopt;
    }
    return options;
}

// The defaults are plain text here and must be kept equal to the initialisers in ServerOptions.
const char* ServerOptions::usage() {
    return "usage: gemwall-server --db FILE|postgresql://... [options]\n"
           "  --db TARGET        a SQLite file (created when missing) or a libpq URI;\n"
           "                     the PostgreSQL password comes from PGPASSWORD or ~/.pgpass\n"
           "  --port N           port to listen on (default 4568; 0: a free one, logged)\n"
           "  --bind ADDR        address to listen on (default 127.0.0.1)\n"
           "  --sign-file FILE   the access token clients send (default: the build's)\n"
           "  --arena-house N    house opponents seeded on a fresh arena ladder (default 20)\n"
           "  --threads N        worker threads (default 16)\n"
           "  --help             this text\n";
}

std::optional<std::string> ServerOptions::readSign(std::string& error) const {
    if (signFile.empty()) return std::string(wire::Envelope::defaultSign());
    std::ifstream in(signFile);
    std::string line;
    // An empty file already fails here, while a blank first line is read and then fails the format
    // check.
    if (!in || !std::getline(in, line)) {
        error = "cannot read the sign file " + signFile;
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!wire::Envelope::isWellFormedSign(line)) {
        error = "the sign file " + signFile + " does not hold 24 characters of Base64 text";
        return std::nullopt;
    }
    return line;
}

}  // namespace gwserver
