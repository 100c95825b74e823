// fontgen: writes a bitmap font (.fnt text form plus one PNG page) from a TrueType font.
#include "tools/fontgen/FontGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: fontgen --font FILE.ttf --size PX --out NAME.fnt [--color RRGGBB]\n"
    "               [--outline PX] [--outline-color RRGGBB] [--chars TEXT]\n"
    "The characters default to printable ASCII.\n";

// The length test comes first because strtoul would take a number of another length. Shifts then
// split the value into bytes, so "FF8000" gives 255, 128, 0. On failure out keeps its old content.
bool parseColor(const char* text, uint8_t out[3]) {
    if (std::strlen(text) != 6) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == nullptr || *end != '\0') return false;
    out[0] = static_cast<uint8_t>((value >> 16) & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>(value & 0xFF);
    return true;
}

// Text with no digits leaves end at text, and a tail as in "12px" leaves *end non-zero; both fail.
// The range 0 to 1000 is checked on the long, before the cast to int could cut it.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    FontGenOptions options;
    // Filled before the options are read, so that --chars replaces the whole set instead of adding
    // to it.
    for (char c = ' '; c <= '~'; ++c) options.chars.push_back(c);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option in last place has no value, so it falls through to the final else and is
        // reported.
        bool ok = value != nullptr;
        if (arg == "--font" && ok) {
            options.fontPath = value;
        } else if (arg == "--size" && ok) {
            ok = parseInt(value, options.sizePx);
        } else if (arg == "--out" && ok) {
            options.outFnt = value;
        } else if (arg == "--color" && ok) {
            ok = parseColor(value, options.color);
        } else if (arg == "--outline" && ok) {
            ok = parseInt(value, options.outlinePx);
        } else if (arg == "--outline-color" && ok) {
            ok = parseColor(value, options.outlineColor);
        } else if (arg == "--chars" && ok) {
            options.chars = value;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "fontgen: bad or incomplete option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        // Steps over the value just used; the loop's own ++i then reaches the next option.
        ++i;
    }
    if (options.fontPath.empty() || options.outFnt.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    if (!FontGenerator::generate(options, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
