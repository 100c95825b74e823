#include "engine/audio/SoundDecoder.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <cstdio>   // the first bytes of the file tell its kind
#include <cstring>  // memcpy out of a WAV held in memory
#include <vector>

namespace eng {

namespace {

// "RIFF" size "WAVE": the header of every WAV file.
bool looksLikeWav(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char head[12] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

// A WAV file larger than this is refused: its samples would not fit an effect anyway.
constexpr size_t kMaxWavFileBytes = 64u * 1024 * 1024;

uint32_t readLe32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void writeLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A damaged or cut file can claim a "data" chunk far longer than itself, and SDL allocates
// what the chunk claims before it reads: such a chunk is cut to the bytes the file really
// holds, as for a file cut short.
void clampDataChunks(std::vector<uint8_t>& bytes) {
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const size_t left = bytes.size() - at - 8;
        uint32_t length = readLe32(bytes.data() + at + 4);
        if (length > left) {
            length = static_cast<uint32_t>(left);
            writeLe32(bytes.data() + at + 4, length);
        }
        at += 8 + static_cast<size_t>(length) + (length & 1u);
    }
}

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& path, std::string& error) {
    std::unique_ptr<SoundDecoder> decoder(new SoundDecoder());
    const bool opened =
        looksLikeWav(path) ? decoder->openWav(path, error) : decoder->openMpeg(path, error);
    if (!opened) return nullptr;
    if (decoder->m_channels < 1 || decoder->m_channels > 8 || decoder->m_rate < 1000 ||
        decoder->m_rate > 384000) {
        error = "unsupported layout (" + std::to_string(decoder->m_channels) + " channels at " +
                std::to_string(decoder->m_rate) + " Hz)";
        return nullptr;
    }
    return decoder;
}

SoundDecoder::~SoundDecoder() {
    if (m_wav != nullptr) SDL_FreeWAV(m_wav);
    if (m_mpeg != nullptr) mpg123_delete(m_mpeg);
}

size_t SoundDecoder::getFrameBytes() const {
    return static_cast<size_t>(SDL_AUDIO_BITSIZE(m_format) / 8) * static_cast<size_t>(m_channels);
}

bool SoundDecoder::openWav(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read the file";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t piece[16384];
    size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0 &&
           bytes.size() <= kMaxWavFileBytes) {
        bytes.insert(bytes.end(), piece, piece + got);
    }
    std::fclose(file);
    if (bytes.size() > kMaxWavFileBytes) {
        error = "WAV file over " + std::to_string(kMaxWavFileBytes >> 20) + " MiB";
        return false;
    }
    clampDataChunks(bytes);
    SDL_AudioSpec layout{};
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &layout,
                       &m_wav, &m_wavBytes) == nullptr) {
        error = SDL_GetError();
        m_wav = nullptr;
        return false;
    }
    m_format = layout.format;
    m_channels = layout.channels;
    m_rate = layout.freq;
    // A truncated last frame is dropped: every read hands out whole frames.
    if (m_channels > 0) m_wavBytes -= static_cast<uint32_t>(m_wavBytes % getFrameBytes());
    return true;
}

bool SoundDecoder::openMpeg(const std::string& path, std::string& error) {
    int status = MPG123_OK;
    m_mpeg = mpg123_new(nullptr, &status);
    if (m_mpeg == nullptr) {
        error = mpg123_plain_strerror(status);
        return false;
    }
    mpg123_param(m_mpeg, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Signed 16-bit at whatever rate and channels the stream has.
    mpg123_format_none(m_mpeg);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(m_mpeg, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(m_mpeg, path.c_str()) != MPG123_OK) {
        error = mpg123_strerror(m_mpeg);
        return false;
    }
    m_path = path;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_mpeg, &rate, &channels, &encoding) != MPG123_OK) {
        error = "not a WAV or MPEG audio file";
        return false;
    }
    m_format = AUDIO_S16SYS;
    m_channels = channels;
    m_rate = static_cast<int>(rate);
    return true;
}

size_t SoundDecoder::read(uint8_t* out, size_t capacity) {
    const size_t frameBytes = getFrameBytes();
    capacity -= capacity % frameBytes;
    if (capacity == 0 || m_failed) return 0;
    if (m_wav != nullptr) {
        const size_t left = m_wavBytes - m_wavAt;
        const size_t given = capacity < left ? capacity : left;
        std::memcpy(out, m_wav + m_wavAt, given);
        m_wavAt += static_cast<uint32_t>(given);
        return given;
    }
    size_t total = 0;
    while (total < capacity) {
        size_t done = 0;
        const int status = mpg123_read(m_mpeg, out + total, capacity - total, &done);
        total += done;
        if (status == MPG123_DONE) break;
        if (status == MPG123_NEW_FORMAT) {
            // The encoding is fixed above; a stream that changes its rate or channels on the
            // way is damaged for us: what came before it is kept.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(m_mpeg, &rate, &channels, &encoding) != MPG123_OK ||
                rate != m_rate || channels != m_channels) {
                m_failed = true;
                break;
            }
            continue;
        }
        if (status != MPG123_OK) {
            m_failed = true;
            break;
        }
        if (done == 0) break;
    }
    return total - total % frameBytes;
}

bool SoundDecoder::rewind() {
    m_failed = false;
    if (m_wav != nullptr) {
        m_wavAt = 0;
        return true;
    }
    // Opened again rather than sought: libmpg123 can crash seeking in a damaged stream.
    mpg123_close(m_mpeg);
    return mpg123_open(m_mpeg, m_path.c_str()) == MPG123_OK;
}

}  // namespace eng
