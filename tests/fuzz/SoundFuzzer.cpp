// Sounds: WAV and MPEG audio files read to their end, rewound and read again.
#include "engine/audio/SoundDecoder.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>
#include <string>

namespace {

// Reads at most limit bytes of samples in the pieces the mixer asks for.
size_t drain(eng::SoundDecoder& decoder, size_t limit) {
    uint8_t piece[4096];
    size_t total = 0;
    while (total < limit) {
        const size_t got = decoder.read(piece, sizeof piece);
        if (got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    // The kind is told from the bytes, so one name serves both readers.
    const std::string path = fuzz::serveFile("input.mp3", data, size);
    std::string error;
    std::unique_ptr<eng::SoundDecoder> decoder = eng::SoundDecoder::open(path, error);
    if (decoder == nullptr) return 0;
    (void)decoder->getFrameBytes();
    // A short input can still claim hours of samples: stop well before that.
    constexpr size_t kLimit = size_t{16} << 20;
    const size_t first = drain(*decoder, kLimit);
    if (decoder->rewind()) drain(*decoder, first);
    fuzz::endInput();
    return 0;
}
