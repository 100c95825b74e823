#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct _SDL_AudioStream;

namespace eng {

class SoundDecoder;

// Mixes one music stream and a fixed number of effect voices into interleaved stereo signed
// 16-bit frames at kRate. Effects play from clips decoded whole beforehand; the music is
// decoded piece by piece while it is mixed, so starting it costs no decoding. The audio
// device's thread calls mix(); every other call may come from any thread (one lock guards
// the voices). Without a device, tests call mix() themselves to step the sound.
class AudioMixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kOutputChannels = 2;

    // Samples of one effect in the mixer's format, shared by the voices that play it.
    struct Clip {
        std::vector<int16_t> samples;  // interleaved stereo
        size_t frames() const { return samples.size() / kOutputChannels; }
    };
    // What one voice is doing, for tests and for the engine's queries.
    struct VoiceState {
        bool playing = false;
        bool paused = false;
        float volume = 0.0f;
    };

    explicit AudioMixer(int voices);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Decodes the whole of decoder into a clip in the mixer's format; null when decoding
    // fails, the sound is empty, or it is longer than maxSec (or than 64 MiB of samples).
    static std::shared_ptr<const Clip> decodeClip(SoundDecoder& decoder, double maxSec);

    // Starts clip on a free voice; returns the voice (0 and up) or -1 when every voice is busy.
    // volume 0..1; pan -1 (left only) to 1 (right only).
    int playEffect(std::shared_ptr<const Clip> clip, bool loop, float volume, float pan);
    void setVoiceVolume(int voice, float volume);
    // Stops the voices playing clip.
    void stopClip(const Clip* clip);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    // Replaces the music with decoder's sound, from its start.
    void playMusic(std::unique_ptr<SoundDecoder> decoder, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);
    float getMusicVolume() const;
    // True while music is there to be heard: started, not stopped, not run to its end.
    bool isMusicPlaying() const;
    bool isMusicPaused() const;

    std::vector<VoiceState> getVoices() const;

    // Writes frames stereo frames of the mix (silence when nothing plays) into out.
    void mix(int16_t* out, size_t frames);

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        size_t at = 0;  // the next frame
        bool loop = false;
        bool paused = false;
        float left = 0.0f;
        float right = 0.0f;
        float volume = 0.0f;
        float pan = 0.0f;
    };
    static void applyPan(Voice& voice);
    void mixEffects(size_t frames);
    void mixMusic(size_t frames);
    // Fills m_musicBuffer with up to frames converted frames; returns how many.
    size_t pullMusic(size_t frames);
    void endMusic();

    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    std::unique_ptr<SoundDecoder> m_music;
    _SDL_AudioStream* m_musicStream = nullptr;  // the music's samples in the mixer's format
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    bool m_musicEnded = false;
    bool m_musicFlushed = false;          // the file is read out; the converter drains
    bool m_musicReadSinceRewind = false;  // a loop round gave samples
    uint64_t m_musicInFrames = 0;         // decoded frames handed to the converter
    uint64_t m_musicOutFrames = 0;        // converted frames mixed
    float m_musicVolume = 1.0f;
    std::vector<int32_t> m_sum;          // the mix before clipping
    std::vector<int16_t> m_musicBuffer;  // converted music frames of one mix
    std::vector<uint8_t> m_decoded;      // decoded music samples before conversion
};

}  // namespace eng
