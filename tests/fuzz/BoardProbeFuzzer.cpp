// The board probe file: every input is read; short files without waits are also played on a
// real board, so the reader and what it hands the board are both exercised.
#include "game/board/BoardProbe.h"
#include "tests/fuzz/FuzzEngine.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Each played command settles the board for up to thousands of frames: play only small
// files of a few commands, so one input stays within a few milliseconds.
constexpr size_t kMaxPlayedBytes = 400;
constexpr long kMaxPlayedLines = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream out, err;
    if (BoardProbe::check(text, "fuzz.txt", err) != 0) return 0;
    const bool small = size <= kMaxPlayedBytes &&
                       std::count(text.begin(), text.end(), '\n') <= kMaxPlayedLines &&
                       text.find("wait") == std::string::npos;
    if (small) BoardProbe::run(fuzz::serveFile("board.txt", data, size), out, err);
    fuzz::endInput();
    return 0;
}
