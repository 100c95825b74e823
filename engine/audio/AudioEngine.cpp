/*
 * Turns music and effect calls into commands for an AudioMixer, which SDL's audio thread drains
 * through fillDevice, and records the calls as events. The constructor decides once whether a
 * device is open, and m_deviceOpen then steers the other methods: without a device they skip the
 * mixer but keep state, ids and events going. An effect goes from file name to full path to a
 * shared clip in m_clips, then to a mixer voice whose gain is remembered for later volume changes.
 * Only the clip map is locked, because preloading may run on other threads; events, volumes and
 * music state belong to the main thread.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/base/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace eng {

namespace {

// Guards the s_instance pointer, not the engine's members. It is held through construction and
// deletion, so neither the constructor nor the destructor may call getInstance or hasInstance.
std::mutex s_instanceMutex;
AudioEngine* s_instance = nullptr;
std::atomic<bool> s_deviceWanted{true};

// Sizes both the mixer and m_voiceGain. The two must agree, because voice numbers returned by the
// mixer index m_voiceGain.
constexpr int kVoices = 32;
constexpr int kDeviceFrames = 1024;
// An effect longer than this is refused: a stray long file must not fill the memory.
constexpr double kMaxEffectSec = 60.0;

float clampUnit(float value) {
    // NaN needs its own test, as std::clamp would let it through. Other values are limited: 1.5
    // gives 1 and -0.2 gives 0.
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

// Runs on SDL's audio thread. SDL gives the buffer size in bytes, while the mixer counts frames of
// one 16-bit sample per channel, hence the division.
extern "C" void fillDevice(void* mixer, Uint8* stream, int bytes) {
    const size_t frames =
        static_cast<size_t>(bytes) / (sizeof(int16_t) * AudioMixer::kOutputChannels);
    static_cast<AudioMixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), frames);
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

bool AudioEngine::hasInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    return s_instance != nullptr;
}

void AudioEngine::setDeviceWanted(bool wanted) {
    // Read when an engine is constructed, so an existing instance keeps its device or its silence.
    s_deviceWanted = wanted;
}

// Each early return leaves m_deviceOpen false and m_mixer null, which is what silent mode means to
// the other methods.
AudioEngine::AudioEngine() : m_voiceGain(kVoices, 1.0f) {
    if (!s_deviceWanted) {
        log("AudioEngine: no sound wanted; running silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio (%s); running silent", SDL_GetError());
        return;
    }
    auto mixer = std::make_unique<AudioMixer>(kVoices);
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioMixer::kOutputChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = fillDevice;
    // SDL keeps this raw pointer. Moving the unique_ptr into m_mixer later does not move the mixer
    // itself, so the pointer stays valid until the destructor closes the device.
    wanted.userdata = mixer.get();
    // No changes allowed: SDL converts the mix to whatever the hardware takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        log("AudioEngine: cannot open the audio device (%s); running silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_mixer = std::move(mixer);
    m_device = device;
    m_deviceOpen = true;
    m_mixer->setMusicVolume(m_musicVolume);
    // SDL opens a device paused. It is started last, once the mixer has its owner and its volume.
    SDL_PauseAudioDevice(device, 0);
}

AudioEngine::~AudioEngine() {
    if (!m_deviceOpen) return;
    // Closing waits for the device thread to leave the mixer, which goes after.
    SDL_CloseAudioDevice(m_device);
    m_mixer.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::record(Event event) {
    // Drops the oldest event to make room, so the deque stays at kMaxEvents entries: the 4097th
    // call pushes out the first.
    if (m_events.size() >= kMaxEvents) m_events.pop_front();
    m_events.push_back(std::move(event));
}

std::vector<AudioEngine::Event> AudioEngine::getEvents() const {
    return std::vector<Event>(m_events.begin(), m_events.end());
}

void AudioEngine::clearEvents() {
    m_events.clear();
}

// A missing file leaves the current music and its state alone, while a file that exists but cannot
// be decoded stops them. In the second case the event keeps found true, since the file was there.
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
        std::string error;
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path, error);
        if (decoder == nullptr) {
            log("AudioEngine: cannot play music %s: %s", path.c_str(), error.c_str());
            m_mixer->stopMusic();
            m_musicState = MusicState::STOPPED;
            record(std::move(event));
            return;
        }
        m_mixer->playMusic(std::move(decoder), loop);
    }
    // Reached in silent mode too, where the file is found but never opened.
    m_musicState = MusicState::PLAYING;
    record(std::move(event));
}

void AudioEngine::stopBackgroundMusic() {
    if (m_deviceOpen) m_mixer->stopMusic();
    m_musicState = MusicState::STOPPED;
    record(eventOf(EventKind::MUSIC_STOP, m_musicVolume));
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_deviceOpen) m_mixer->pauseMusic();
    // Only playing music can become paused. A pause after a stop therefore leaves STOPPED, and a
    // later resume does not report music that is not there.
    if (m_musicState == MusicState::PLAYING) m_musicState = MusicState::PAUSED;
    record(eventOf(EventKind::MUSIC_PAUSE, m_musicVolume));
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_deviceOpen) m_mixer->resumeMusic();
    if (m_musicState == MusicState::PAUSED) m_musicState = MusicState::PLAYING;
    record(eventOf(EventKind::MUSIC_RESUME, m_musicVolume));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // m_musicState records what was asked for and stays PLAYING after a track runs out, so the
    // mixer has the last word. In silent mode even music that does not loop counts as playing
    // until it is paused or stopped.
    if (m_musicState != MusicState::PLAYING) return false;
    // Music that was not looping ends by itself on a real device.
    return !m_deviceOpen || m_mixer->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampUnit(volume);
    if (m_deviceOpen) m_mixer->setMusicVolume(m_musicVolume);
    record(eventOf(EventKind::MUSIC_VOLUME, m_musicVolume));
}

// Looks in the map, decodes without the lock, then locks again to store. A failed decode is not
// stored, so the next request tries the file again and logs again. In silent mode a null clip is
// stored, which lets isEffectLoaded answer true.
AudioEngine::ClipPtr AudioEngine::clipFor(const std::string& fullPath) {
    {
        std::lock_guard<std::mutex> lock(m_clipMutex);
        auto cached = m_clips.find(fullPath);
        if (cached != m_clips.end()) return cached->second;
    }
    ClipPtr clip;
    if (m_deviceOpen) {
        // Decoded without the lock: a loader thread may take a while over a long effect.
        std::string error;
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(fullPath, error);
        if (decoder != nullptr) {
            clip = AudioMixer::decodeClip(*decoder, kMaxEffectSec);
            if (clip == nullptr) error = "damaged, or longer than the longest effect";
        }
        if (clip == nullptr) {
            log("AudioEngine: cannot decode %s: %s", fullPath.c_str(), error.c_str());
            return nullptr;
        }
    }
    std::lock_guard<std::mutex> lock(m_clipMutex);
    // Another thread decoded the same file meanwhile: its copy is kept.
    return m_clips.emplace(fullPath, std::move(clip)).first->second;
}

bool AudioEngine::preloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: effect %s not found", file.c_str());
        return false;
    }
    // In silent mode clipFor returns null on success as well, so there finding the file is enough.
    return clipFor(path) != nullptr || !m_deviceOpen;
}

bool AudioEngine::isEffectLoaded(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    std::lock_guard<std::mutex> lock(m_clipMutex);
    return !path.empty() && m_clips.count(path) != 0;
}

void AudioEngine::unloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // Holds the clip past the erase, so it is still alive when stopClip looks for the voices
    // playing it, and the mixer is called without m_clipMutex held.
    ClipPtr clip;
    {
        std::lock_guard<std::mutex> lock(m_clipMutex);
        auto cached = m_clips.find(path);
        if (cached == m_clips.end()) return;
        clip = std::move(cached->second);
        m_clips.erase(cached);
    }
    // Entries stored in silent mode are null, and there m_mixer is null too, so this test also
    // guards the call.
    if (clip != nullptr) m_mixer->stopClip(clip.get());
}

// Needs an open device, as m_mixer is used unchecked. The stored gain excludes the effects volume,
// so it can be scaled afresh each time: volume 0.5 and gain 0.8 play at 0.4.
void AudioEngine::applyEffectVolume(int voice, float gain) {
    m_voiceGain[static_cast<size_t>(voice)] = gain;
    m_mixer->setVoiceVolume(voice, m_effectsVolume * gain);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    Event event = eventOf(EventKind::EFFECT_PLAY, 0.0f, file);
    event.loop = loop;
    event.pitch = pitch;
    // Values outside the range are pulled to the nearer side, so 3 becomes 1; NaN becomes the
    // centre.
    event.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    event.gain = clampUnit(gain);
    // The recorded volume already includes the gain: effects volume 0.5 with gain 0.5 gives 0.25.
    event.volume = m_effectsVolume * event.gain;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: effect %s not found", file.c_str());
        event.found = false;
        record(std::move(event));
        return 0;
    }
    if (m_deviceOpen) {
        ClipPtr clip = clipFor(path);
        if (clip == nullptr) {
            record(std::move(event));
            return 0;
        }
        const int voice = m_mixer->playEffect(clip, loop, event.volume, event.pan);
        // With all voices busy nothing is interrupted: the new effect is dropped, recorded with id
        // 0 and found still true.
        if (voice < 0) {
            log("AudioEngine: no free voice for %s", file.c_str());
            record(std::move(event));
            return 0;
        }
        // The mixer already got the combined volume above; the gain alone is kept so that
        // setEffectsVolume can rescale this voice.
        m_voiceGain[static_cast<size_t>(voice)] = event.gain;
    }
    // Ids start at 1 and are used up only by plays that succeed, silent ones included, so 0 stays
    // free to mean that nothing played.
    event.effectId = m_nextEffectId++;
    int id = event.effectId;
    record(std::move(event));
    return id;
}

void AudioEngine::stopAllEffects() {
    if (m_deviceOpen) m_mixer->stopAllEffects();
    record(eventOf(EventKind::EFFECT_STOP_ALL, m_effectsVolume));
}

void AudioEngine::pauseAllEffects() {
    if (m_deviceOpen) m_mixer->pauseAllEffects();
    record(eventOf(EventKind::EFFECT_PAUSE_ALL, m_effectsVolume));
}

void AudioEngine::resumeAllEffects() {
    if (m_deviceOpen) m_mixer->resumeAllEffects();
    record(eventOf(EventKind::EFFECT_RESUME_ALL, m_effectsVolume));
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampUnit(volume);
    if (m_deviceOpen) {
        // Voices that are not playing are rescaled as well. That does not affect later sounds,
        // because playEffect passes a new volume and stores a new gain when it takes a voice.
        for (int voice = 0; voice < kVoices; ++voice) {
            applyEffectVolume(voice, m_voiceGain[static_cast<size_t>(voice)]);
        }
    }
    record(eventOf(EventKind::EFFECT_VOLUME, m_effectsVolume));
}

}  // namespace eng
