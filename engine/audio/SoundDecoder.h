#pragma once

#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct mpg123_handle_struct mpg123_handle;

namespace eng {

// Reads the samples of a sound file in pieces: RIFF WAV files (any format SDL reads: PCM,
// float, ADPCM, a-law, mu-law) and MPEG audio files (layer I to III, through libmpg123). The
// kind is told from the file's first bytes, never from its name, so a WAV named ".mp3" plays
// too. Samples come out in the file's own rate and channels, in getFormat(); an MPEG file
// always gives signed 16-bit samples. Needs no audio device; one thread at a time.
class SoundDecoder {
public:
    // Null, with the reason in error, when the file cannot be read or is neither kind.
    static std::unique_ptr<SoundDecoder> open(const std::string& path, std::string& error);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    SDL_AudioFormat getFormat() const { return m_format; }
    int getChannels() const { return m_channels; }
    int getRate() const { return m_rate; }
    // Bytes of one frame (one sample of every channel).
    size_t getFrameBytes() const;

    // Copies up to capacity bytes (whole frames) of samples into out; returns the bytes
    // given, 0 at the end of the sound or on a decoding error (hasFailed() then).
    size_t read(uint8_t* out, size_t capacity);
    // Back to the first sample; false when the file cannot be read again.
    bool rewind();
    // True once reading stopped on a damaged stream rather than at its end.
    bool hasFailed() const { return m_failed; }

private:
    SoundDecoder() = default;
    bool openWav(const std::string& path, std::string& error);
    bool openMpeg(const std::string& path, std::string& error);

    SDL_AudioFormat m_format = AUDIO_S16SYS;
    int m_channels = 0;
    int m_rate = 0;
    bool m_failed = false;
    // A WAV file is read whole by SDL and handed out from memory.
    uint8_t* m_wav = nullptr;
    uint32_t m_wavBytes = 0;
    uint32_t m_wavAt = 0;
    mpg123_handle* m_mpeg = nullptr;
    std::string m_path;  // an MPEG file is opened again to rewind
};

}  // namespace eng
