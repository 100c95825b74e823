/*
 * Sums clips held in memory and one streamed sound into blocks of 16-bit stereo. An effect goes
 * through decodeClip() once and can then be given to playEffect() many times, each play holding
 * its own position in a voice. Music travels from the decoder through m_decoded, an SDL audio
 * stream and m_musicBuffer into m_sum, a block at a time. The control calls only change voices and
 * music state under m_mutex; positions move on inside mix(), which adds effects, then music, and
 * clips the sum last.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/SoundDecoder.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>  // memcpy of the converted samples

namespace eng {

namespace {

// Decoded bytes handed to the converter at a time: a few milliseconds of any sound.
constexpr size_t kDecodeChunkBytes = 8192;
// The most decoded samples one clip may take before conversion.
constexpr double kMaxClipBytes = 64.0 * 1024 * 1024;

// NaN is caught first because every comparison with it is false: std::clamp would hand it back,
// and it would reach the rounding in the mix loops.
float clampUnit(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

// Unsigned 8-bit samples rest at their midpoint, 128, so zero bytes there would be a full negative
// swing; signed and float samples rest at 0.
uint8_t silenceByte(SDL_AudioFormat format) {
    return format == AUDIO_U8 ? 0x80 : 0x00;
}

// The caller owns the returned stream and frees it with SDL_FreeAudioStream; null means SDL could
// not make one.
SDL_AudioStream* converterFor(const SoundDecoder& decoder) {
    return SDL_NewAudioStream(decoder.getFormat(), static_cast<Uint8>(decoder.getChannels()),
                              decoder.getRate(), AUDIO_S16SYS, AudioMixer::kOutputChannels,
                              AudioMixer::kRate);
}

}  // namespace

// There is at least one voice even for a zero or negative count. The vector keeps its size from
// here on, so a voice index stays in range for the mixer's life.
AudioMixer::AudioMixer(int voices)
    : m_voices(static_cast<size_t>(std::max(1, voices))), m_decoded(kDecodeChunkBytes) {}

// The decoder frees itself, but the stream is a raw pointer. No lock is taken here, so calls to
// mix() must have ended before.
AudioMixer::~AudioMixer() {
    if (m_musicStream != nullptr) SDL_FreeAudioStream(m_musicStream);
}

std::shared_ptr<const AudioMixer::Clip> AudioMixer::decodeClip(SoundDecoder& decoder,
                                                               double maxSec) {
    // Capped in bytes too: a file of many channels at a high rate is long in memory fast.
    const double maxBytes = std::min(
        kMaxClipBytes, maxSec * decoder.getRate() * static_cast<double>(decoder.getFrameBytes()));
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> chunk(kDecodeChunkBytes);
    while (true) {
        const size_t got = decoder.read(chunk.data(), chunk.size());
        if (got == 0) break;
        // Checked before the insert, so the buffer never grows past the limit; a sound that is too
        // long is refused whole, not cut.
        if (static_cast<double>(bytes.size() + got) > maxBytes) return nullptr;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    // read() gives 0 both at the end and on damage, so only this check keeps half a sound from
    // passing as a whole one.
    if (decoder.hasFailed()) return nullptr;
    // The whole sound is converted at once, so its length comes out exact.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, decoder.getFormat(), static_cast<Uint8>(decoder.getChannels()),
                          decoder.getRate(), AUDIO_S16SYS, kOutputChannels, kRate) < 0) {
        return nullptr;
    }
    cvt.len = static_cast<int>(bytes.size());
    // SDL converts in place and may need len_mult times the room on the way. The resize comes
    // before data() is taken, since it can move the bytes.
    bytes.resize(bytes.size() * static_cast<size_t>(cvt.len_mult));
    cvt.buf = bytes.data();
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // With no conversion needed SDL_ConvertAudio is skipped and len_cvt is not filled in, so the
    // length is the input's own.
    const size_t converted =
        cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(cvt.len);
    auto clip = std::make_shared<Clip>();
    clip->samples.resize(converted / sizeof(int16_t));
    // Drops a sample without its partner, say 7 down to 6, so that the mix loop can read left and
    // right of every frame.
    clip->samples.resize(clip->samples.size() - clip->samples.size() % kOutputChannels);
    std::memcpy(clip->samples.data(), bytes.data(), clip->samples.size() * sizeof(int16_t));
    return clip;
}

// Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1.0 times the volume, and the
// centre leaves both at full volume. Must run after each change of volume or pan, as the mix loop
// reads only left and right.
void AudioMixer::applyPan(Voice& voice) {
    voice.left = voice.volume * std::min(1.0f, 1.0f - voice.pan);
    voice.right = voice.volume * std::min(1.0f, 1.0f + voice.pan);
}

// The first voice without a clip is taken; a busy one is never cut off. The index returned names
// the slot, not this play: once the clip ends, a later play may get the same number.
int AudioMixer::playEffect(std::shared_ptr<const Clip> clip, bool loop, float volume, float pan) {
    if (clip == nullptr) return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_voices.size(); ++i) {
        Voice& voice = m_voices[i];
        if (voice.clip != nullptr) continue;
        voice.clip = std::move(clip);
        voice.at = 0;
        voice.loop = loop;
        voice.paused = false;
        voice.volume = clampUnit(volume);
        voice.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
        applyPan(voice);
        return static_cast<int>(i);
    }
    return -1;
}

// An index out of range is ignored. On an idle voice the value has no lasting effect, since
// playEffect() sets the volume anew.
void AudioMixer::setVoiceVolume(int voice, float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (voice < 0 || static_cast<size_t>(voice) >= m_voices.size()) return;
    Voice& target = m_voices[static_cast<size_t>(voice)];
    target.volume = clampUnit(volume);
    applyPan(target);
}

void AudioMixer::stopClip(const Clip* clip) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& voice : m_voices) {
        // Compares addresses, not contents, so every voice sharing this clip stops, paused ones
        // too.
        if (voice.clip.get() == clip) voice.clip.reset();
    }
}

void AudioMixer::stopAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& voice : m_voices) voice.clip.reset();
}

void AudioMixer::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Idle voices stay unpaused, and playEffect() clears the flag, so an effect started after this
    // call is heard while the older ones wait.
    for (Voice& voice : m_voices) voice.paused = voice.clip != nullptr;
}

void AudioMixer::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& voice : m_voices) voice.paused = false;
}

void AudioMixer::playMusic(std::unique_ptr<SoundDecoder> decoder, bool loop) {
    // Built before the lock is taken, so mix() is not held up by it. If it fails, the old music
    // still goes and the mixer is left with none.
    SDL_AudioStream* stream = decoder != nullptr ? converterFor(*decoder) : nullptr;
    // Declared outside the locked block so that the old decoder is destroyed at the end of the
    // function, after the lock is released.
    std::unique_ptr<SoundDecoder> previous;
    SDL_AudioStream* previousStream = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = std::move(m_music);
        previousStream = m_musicStream;
        m_music = stream != nullptr ? std::move(decoder) : nullptr;
        m_musicStream = stream;
        m_musicLoop = loop;
        m_musicPaused = false;
        m_musicFlushed = false;
        m_musicReadSinceRewind = false;
        m_musicInFrames = 0;
        m_musicOutFrames = 0;
        m_musicEnded = m_music == nullptr;
    }
    // Freed outside the lock: the device thread never waits on a file being closed.
    if (previousStream != nullptr) SDL_FreeAudioStream(previousStream);
}

void AudioMixer::stopMusic() {
    playMusic(nullptr, false);
}

void AudioMixer::pauseMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Music that is missing or has ended cannot be paused, so isMusicPaused() never reports a
    // pause with nothing left to resume.
    m_musicPaused = m_music != nullptr && !m_musicEnded;
}

void AudioMixer::resumeMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_musicPaused = false;
}

void AudioMixer::setMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_musicVolume = clampUnit(volume);
}

float AudioMixer::getMusicVolume() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_musicVolume;
}

bool AudioMixer::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both tests are needed: music that ran out keeps its decoder until the next playMusic().
    // Paused music still counts as playing.
    return m_music != nullptr && !m_musicEnded;
}

bool AudioMixer::isMusicPaused() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_musicPaused;
}

std::vector<AudioMixer::VoiceState> AudioMixer::getVoices() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<VoiceState> states;
    states.reserve(m_voices.size());
    for (const Voice& voice : m_voices) {
        VoiceState state;
        state.playing = voice.clip != nullptr;
        state.paused = state.playing && voice.paused;
        state.volume = voice.volume;
        states.push_back(state);
    }
    return states;
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    // Held for the whole block. The helpers below rely on it and must not lock again, as
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t samples = frames * kOutputChannels;
    // Grows only when the device asks for more frames than ever before.
    if (m_sum.size() < samples) m_sum.resize(samples);
    if (m_musicBuffer.size() < samples) m_musicBuffer.resize(samples);
    std::fill(m_sum.begin(), m_sum.begin() + static_cast<std::ptrdiff_t>(samples), 0);
    mixEffects(frames);
    mixMusic(frames);
    for (size_t i = 0; i < samples; ++i) {
        // Clipping waits until everything is added: 30000 + 10000 becomes 32767, while 30000 +
        // 10000 - 15000 comes out as 25000 unharmed.
        out[i] = static_cast<int16_t>(std::clamp(m_sum[i], -32768, 32767));
    }
}

void AudioMixer::mixEffects(size_t frames) {
    for (Voice& voice : m_voices) {
        if (voice.clip == nullptr || voice.paused) continue;
        const std::vector<int16_t>& source = voice.clip->samples;
        const size_t length = voice.clip->frames();
        for (size_t frame = 0; frame < frames; ++frame) {
            // Tested before each frame, so a loop can wrap several times in one block: 100 frames
            // of clip in a block of 250 play 100, 100 and 50, leaving at on 50.
            if (voice.at >= length) {
                // An empty clip ends at once, looping or not.
                if (!voice.loop || length == 0) {
                    // This may free the samples that source refers to, so the loop must be left at
                    // once.
                    voice.clip.reset();
                    break;
                }
                voice.at = 0;
            }
            const size_t from = voice.at * kOutputChannels;
            m_sum[frame * 2] += static_cast<int32_t>(std::lround(source[from] * voice.left));
            m_sum[frame * 2 + 1] +=
                static_cast<int32_t>(std::lround(source[from + 1] * voice.right));
            ++voice.at;
        }
        // A clip that ended exactly at the last frame is free for the next play at once.
        if (voice.clip != nullptr && !voice.loop && voice.at >= length) voice.clip.reset();
    }
}

void AudioMixer::mixMusic(size_t frames) {
    if (m_music == nullptr || m_musicEnded || m_musicPaused) return;
    const size_t got = pullMusic(frames);
    for (size_t i = 0; i < got * kOutputChannels; ++i) {
        m_sum[i] += static_cast<int32_t>(std::lround(m_musicBuffer[i] * m_musicVolume));
    }
    // A short block means the music is over. If it ends exactly on a block's edge, the next mix
    // gets 0 frames and ends it then.
    if (got < frames) endMusic();
}

// Asks the converter first and decodes another piece only when it runs short, so each mix reads
// little more than it needs. Once the decoder is done, silence is pushed in, the stream is flushed
// and the loop only drains.
size_t AudioMixer::pullMusic(size_t frames) {
    size_t wanted = frames;
    size_t got = 0;
    while (got < wanted) {
        if (m_musicFlushed) {
            // The silence let in after the end is not handed out: the sound ends on time.
            const uint64_t due =
                m_musicInFrames * kRate / static_cast<uint64_t>(m_music->getRate());
            const uint64_t given = m_musicOutFrames + got;
            wanted = std::min<uint64_t>(wanted, got + (due > given ? due - given : 0));
            if (got >= wanted) break;
        }
        const int given = SDL_AudioStreamGet(
            m_musicStream, m_musicBuffer.data() + got * kOutputChannels,
            static_cast<int>((wanted - got) * kOutputChannels * sizeof(int16_t)));
        if (given < 0) break;
        got += static_cast<size_t>(given) / (kOutputChannels * sizeof(int16_t));
        if (got >= wanted) break;
        if (m_musicFlushed) {
            if (given == 0) break;
            continue;
        }
        const size_t bytes = m_music->read(m_decoded.data(), m_decoded.size());
        if (bytes > 0) {
            SDL_AudioStreamPut(m_musicStream, m_decoded.data(), static_cast<int>(bytes));
            m_musicInFrames += bytes / m_music->getFrameBytes();
            m_musicReadSinceRewind = true;
            continue;
        }
        // Round again only when the last round gave something: an empty file never spins.
        if (m_musicLoop && !m_music->hasFailed() && m_musicReadSinceRewind && m_music->rewind()) {
            // The stream is not flushed between rounds, so the next round's samples follow
            // directly on the last ones.
            m_musicReadSinceRewind = false;
            continue;
        }
        // The converter keeps back the last stretch of a sound until it sees more: silence
        // after the end lets all of it out.
        const size_t padding = m_decoded.size() - m_decoded.size() % m_music->getFrameBytes();
        std::fill(m_decoded.begin(), m_decoded.end(), silenceByte(m_music->getFormat()));
        SDL_AudioStreamPut(m_musicStream, m_decoded.data(), static_cast<int>(padding));
        SDL_AudioStreamFlush(m_musicStream);
        m_musicFlushed = true;
    }
    m_musicOutFrames += got;
    return got;
}

void AudioMixer::endMusic() {
    m_musicEnded = true;
    m_musicPaused = false;
}

}  // namespace eng
