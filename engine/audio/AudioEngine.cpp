#include "engine/audio/AudioEngine.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

std::mutex s_instanceMutex;
AudioEngine* s_instance = nullptr;

constexpr int kChannels = 32;
constexpr int kSampleRate = 44100;
constexpr int kChunkSizeFrames = 1024;

float clampUnit(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

AudioEngine::Event eventOf(AudioEngine::EventKind kind, float volume,
                           const std::string& file = {}) {
    AudioEngine::Event event;
    event.kind = kind;
    event.file = file;
    event.volume = volume;
    return event;
}

int mixerVolume(float unit) {
    return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME));
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (s_instance == nullptr) s_instance = new AudioEngine();
    return s_instance;
}

void AudioEngine::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_instance;
    s_instance = nullptr;
}

AudioEngine::AudioEngine() : m_channelGain(kChannels, 1.0f) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio (%s); running silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkSizeFrames) != 0) {
        log("AudioEngine: cannot open the audio device (%s); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Decoders for compressed music; WAV needs none. A missing one only limits the formats.
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & wanted) != wanted) {
        log("AudioEngine: some decoders are unavailable: %s", Mix_GetError());
    }
    Mix_AllocateChannels(kChannels);
    // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in the
    // first millisecond after SDL started (tick 0) would not take. Only an engine without a
    // window ever gets here that early.
    for (int wait = 0; wait < 10 && SDL_GetTicks64() == 0; ++wait) SDL_Delay(1);
    m_deviceOpen = true;
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    Mix_Volume(-1, mixerVolume(m_effectsVolume));
}

AudioEngine::~AudioEngine() {
    if (!m_deviceOpen) return;
    Mix_HaltMusic();
    if (m_music != nullptr) Mix_FreeMusic(m_music);
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : m_chunks) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::record(Event event) {
    if (m_events.size() >= kMaxEvents) m_events.pop_front();
    m_events.push_back(std::move(event));
}

std::vector<AudioEngine::Event> AudioEngine::getEvents() const {
    return std::vector<Event>(m_events.begin(), m_events.end());
}

void AudioEngine::clearEvents() {
    m_events.clear();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Event event = eventOf(EventKind::MUSIC_PLAY, m_musicVolume, file);
    event.loop = loop;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: music %s not found", file.c_str());
        event.found = false;
        record(std::move(event));
        return;
    }
    if (m_deviceOpen) {
        Mix_HaltMusic();
        if (m_music != nullptr) Mix_FreeMusic(m_music);
        m_music = Mix_LoadMUS(path.c_str());
        if (m_music == nullptr || Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
            log("AudioEngine: cannot play music %s: %s", path.c_str(), Mix_GetError());
            m_musicState = MusicState::STOPPED;
            record(std::move(event));
            return;
        }
    }
    m_musicState = MusicState::PLAYING;
    record(std::move(event));
}

void AudioEngine::stopBackgroundMusic() {
    if (m_deviceOpen) {
        Mix_HaltMusic();
        if (m_music != nullptr) Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_musicState = MusicState::STOPPED;
    record(eventOf(EventKind::MUSIC_STOP, m_musicVolume));
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_deviceOpen) Mix_PauseMusic();
    if (m_musicState == MusicState::PLAYING) m_musicState = MusicState::PAUSED;
    record(eventOf(EventKind::MUSIC_PAUSE, m_musicVolume));
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_deviceOpen) Mix_ResumeMusic();
    if (m_musicState == MusicState::PAUSED) m_musicState = MusicState::PLAYING;
    record(eventOf(EventKind::MUSIC_RESUME, m_musicVolume));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (m_musicState != MusicState::PLAYING) return false;
    // Music that was not looping ends by itself on a real device.
    return !m_deviceOpen || Mix_PlayingMusic() != 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampUnit(volume);
    if (m_deviceOpen) Mix_VolumeMusic(mixerVolume(m_musicVolume));
    record(eventOf(EventKind::MUSIC_VOLUME, m_musicVolume));
}

Mix_Chunk* AudioEngine::chunkFor(const std::string& fullPath) {
    {
        std::lock_guard<std::mutex> lock(m_chunkMutex);
        auto cached = m_chunks.find(fullPath);
        if (cached != m_chunks.end()) return cached->second;
    }
    Mix_Chunk* chunk = nullptr;
    if (m_deviceOpen) {
        // Decoded without the lock: a loader thread may take a while over a long effect.
        chunk = Mix_LoadWAV(fullPath.c_str());
        if (chunk == nullptr) {
            log("AudioEngine: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
            return nullptr;
        }
    }
    std::lock_guard<std::mutex> lock(m_chunkMutex);
    auto [entry, inserted] = m_chunks.emplace(fullPath, chunk);
    // Another thread decoded the same file meanwhile: keep its copy.
    if (!inserted && chunk != nullptr) Mix_FreeChunk(chunk);
    return entry->second;
}

bool AudioEngine::preloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: effect %s not found", file.c_str());
        return false;
    }
    return chunkFor(path) != nullptr || !m_deviceOpen;
}

bool AudioEngine::isEffectLoaded(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    std::lock_guard<std::mutex> lock(m_chunkMutex);
    return !path.empty() && m_chunks.count(path) != 0;
}

void AudioEngine::unloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Chunk* chunk = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_chunkMutex);
        auto cached = m_chunks.find(path);
        if (cached == m_chunks.end()) return;
        chunk = cached->second;
        m_chunks.erase(cached);
    }
    if (chunk == nullptr) return;
    // A chunk must not be freed while a channel still reads it.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(chunk);
}

void AudioEngine::applyEffectVolume(int channel, float gain) {
    m_channelGain[static_cast<size_t>(channel)] = gain;
    Mix_Volume(channel, mixerVolume(m_effectsVolume * gain));
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    Event event = eventOf(EventKind::EFFECT_PLAY, 0.0f, file);
    event.loop = loop;
    event.pitch = pitch;
    event.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    event.gain = clampUnit(gain);
    event.volume = m_effectsVolume * event.gain;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: effect %s not found", file.c_str());
        event.found = false;
        record(std::move(event));
        return 0;
    }
    if (m_deviceOpen) {
        Mix_Chunk* chunk = chunkFor(path);
        if (chunk == nullptr) {
            record(std::move(event));
            return 0;
        }
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            log("AudioEngine: no free channel for %s: %s", file.c_str(), Mix_GetError());
            record(std::move(event));
            return 0;
        }
        applyEffectVolume(channel, event.gain);
        auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - event.pan)));
        auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + event.pan)));
        Mix_SetPanning(channel, left, right);
    }
    event.effectId = m_nextEffectId++;
    int id = event.effectId;
    record(std::move(event));
    return id;
}

void AudioEngine::stopAllEffects() {
    if (m_deviceOpen) Mix_HaltChannel(-1);
    record(eventOf(EventKind::EFFECT_STOP_ALL, m_effectsVolume));
}

void AudioEngine::pauseAllEffects() {
    if (m_deviceOpen) Mix_Pause(-1);
    record(eventOf(EventKind::EFFECT_PAUSE_ALL, m_effectsVolume));
}

void AudioEngine::resumeAllEffects() {
    if (m_deviceOpen) Mix_Resume(-1);
    record(eventOf(EventKind::EFFECT_RESUME_ALL, m_effectsVolume));
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampUnit(volume);
    if (m_deviceOpen) {
        for (int channel = 0; channel < kChannels; ++channel) {
            applyEffectVolume(channel, m_channelGain[static_cast<size_t>(channel)]);
        }
    }
    record(eventOf(EventKind::EFFECT_VOLUME, m_effectsVolume));
}

}  // namespace eng
