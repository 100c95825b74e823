#pragma once

#include "engine/audio/AudioMixer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Looping background music and one-shot or looping effects, mixed by AudioMixer on SDL's
// audio device. Files are WAV or MPEG audio (SoundDecoder). When no audio device can be
// opened, or none is wanted, the engine runs silent: every call behaves and is recorded as
// usual, only nothing is heard and no file is decoded. File names are resolved through
// FileUtils; a file that does not exist is logged and nothing plays. An effect is decoded on
// its first play or preload, music while it plays. Main thread only, except preloadEffect and
// getInstance.
//
// Every call is also recorded as an event (the newest kMaxEvents are kept), so tests can read
// what was played.
class AudioEngine {
public:
    enum class EventKind {
        MUSIC_PLAY,
        MUSIC_PAUSE,
        MUSIC_RESUME,
        MUSIC_STOP,
        MUSIC_VOLUME,
        EFFECT_PLAY,
        EFFECT_STOP_ALL,
        EFFECT_PAUSE_ALL,
        EFFECT_RESUME_ALL,
        EFFECT_VOLUME,
    };
    struct Event {
        EventKind kind = EventKind::MUSIC_PLAY;
        std::string file;   // as the caller named it; empty for kinds without a file
        bool found = true;  // false when the file did not exist, so nothing played
        bool loop = false;
        float volume = 0.0f;  // the channel volume after the call (0..1)
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        int effectId = 0;  // EFFECT_PLAY: the id returned, 0 when nothing played
    };
    static constexpr size_t kMaxEvents = 4096;

    // Thread-safe: a loader thread may be the first to ask.
    static AudioEngine* getInstance();
    // Stops everything, frees the sounds and closes the device.
    static void destroyInstance();
    // True once an instance was made (and not destroyed). Thread-safe.
    static bool hasInstance();
    // False: the instances made from now on open no device and run silent (a headless run,
    // whose sounds nobody hears). True by default.
    static void setDeviceWanted(bool wanted);

    // Replaces any music playing with file, from its start.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1 (NaN counts as 0).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // Plays file on a free voice; returns its id (above 0), or 0 when nothing plays. Pan
    // is -1 (left) to 1 (right); gain 0..1 scales the effects volume. Pitch is recorded but
    // not applied.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Clamped to 0..1 (NaN counts as 0); applies to the effects playing too.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    // Decodes file into the effect cache so that its first play does not wait for the disk.
    // Thread-safe. False (with a log line) when the file is missing or cannot be decoded.
    bool preloadEffect(const std::string& file);
    // Stops the voices playing file and frees it.
    void unloadEffect(const std::string& file);
    bool isEffectLoaded(const std::string& file) const;

    // True when no audio device could be opened.
    bool isSilent() const { return !m_deviceOpen; }
    // The mixer feeding the device, null when silent: what it plays can be read from it.
    const AudioMixer* getMixer() const { return m_mixer.get(); }

    std::vector<Event> getEvents() const;
    void clearEvents();

private:
    enum class MusicState { STOPPED, PLAYING, PAUSED };

    AudioEngine();
    ~AudioEngine();
    void record(Event event);
    using ClipPtr = std::shared_ptr<const AudioMixer::Clip>;
    // The cached clip of the file at fullPath, decoding it when needed; null in silent mode
    // or when it cannot be decoded.
    ClipPtr clipFor(const std::string& fullPath);
    void applyEffectVolume(int voice, float gain);

    bool m_deviceOpen = false;
    uint32_t m_device = 0;  // SDL's id of the open device
    std::unique_ptr<AudioMixer> m_mixer;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    MusicState m_musicState = MusicState::STOPPED;
    int m_nextEffectId = 1;
    std::vector<float> m_voiceGain;

    mutable std::mutex m_clipMutex;
    std::map<std::string, ClipPtr> m_clips;  // by full path; null entries when silent
    std::deque<Event> m_events;
};

}  // namespace eng
