#include "engine/audio/SoundDecoder.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <cstdio>   // the first bytes of the file tell its kind
#include <cstring>  // memcpy out of a WAV held in memory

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
    SDL_AudioSpec spec{};
    if (SDL_LoadWAV(path.c_str(), &spec, &m_wav, &m_wavBytes) == nullptr) {
        error = SDL_GetError();
        m_wav = nullptr;
        return false;
    }
    m_format = spec.format;
    m_channels = spec.channels;
    m_rate = spec.freq;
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
        if (status == MPG123_NEW_FORMAT) continue;  // the format is fixed above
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
    return mpg123_seek(m_mpeg, 0, SEEK_SET) >= 0;
}

}  // namespace eng
