/*
 * Drives AudioEngine through playing, pausing, volume and preloading, and checks the results on
 * two levels. The event record from getEvents is expected to be the same with or without a device,
 * while the mixer's voices are inspected only where a device exists. The Backend parameter picks
 * the SDL driver and whether a device is wanted, and both must be in place before the first
 * getInstance call. Log lines are captured in m_log, so that a test can look for the message a
 * failure leaves.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // setenv, mkdtemp

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

using eng::AudioEngine;
using Kind = AudioEngine::EventKind;

// A mono 16-bit PCM WAV file holding a quarter second of a 440 Hz tone.
void writeToneWav(const std::string& path) {
    constexpr uint32_t kRate = 22050;
    // Integer division: 22050 / 4 gives 5512 frames, hence 11024 data bytes.
    constexpr uint32_t kFrames = kRate / 4;
    std::vector<int16_t> samples(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        // A peak of 8000 stays well inside the 16-bit limit of 32767, so the cast cannot overflow.
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate));
    }
    // Bytes go out in memory order, which on a little-endian host is the order WAV fields use.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    uint32_t dataBytes = kFrames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus 11024 of
    // data give 11060, for a file of 11068.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The length of the PCM format block, made up of the six fields that follow.
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, kRate);
    // Bytes per second, 22050 * 2 = 44100, followed by 2 bytes per frame and 16 bits per sample.
    // The three must agree with each other and with the mono 16-bit samples.
    u32(out, kRate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// One way of starting the engine. The name and driver are inputs, while silent is the outcome the
// tests expect from them.
struct Backend {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER while the engine starts
    bool silent;
    // Defaults to true so that rows with three values ask for a device.
    bool wanted = true;  // AudioEngine::setDeviceWanted
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// Runs each case on SDL's dummy device and with no device at all (silent backend); the
// resource root holds "theme.wav" and "hit.wav".
class AudioEngineTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gemwall-audio-XXXXXX").string();
        // mkdtemp writes the real name over the X characters, so it needs the string's own
        // writable buffer, and pattern names the new directory afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets the tests append bare file names.
        m_dir = pattern + "/";
        writeToneWav(m_dir + "theme.wav");
        writeToneWav(m_dir + "hit.wav");
        eng::FileUtils::getInstance()->setResourceRoot(m_dir);
        // The sink captures this, so TearDown has to replace it before the fixture goes away.
        eng::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string because the setenv call below may invalidate the pointer getenv
        // returned.
        m_previousDriver = previous != nullptr ? previous : "";
        ::setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
        AudioEngine::setDeviceWanted(GetParam().wanted);
        // Comes last: the driver variable and the wanted flag are read while the engine starts, so
        // setting them later would miss this instance.
        m_audio = AudioEngine::getInstance();
    }
    void TearDown() override {
        eng::EngineHarness::resetEngine();
        // This flag is static and outlives the fixture, so it is put back for the tests that
        // follow.
        AudioEngine::setDeviceWanted(true);
        ::setenv("SDL_AUDIODRIVER", m_previousDriver.c_str(), 1);
        // Cleared after the reset, so lines logged during the reset still reach m_log while it
        // exists.
        eng::setLogSink({});
        std::filesystem::remove_all(m_dir);
    }

    // Searches everything logged since SetUp, so a match may stem from an earlier call in the same
    // test.
    bool logged(const std::string& text) const {
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Check this before using getMixer(), which is null on a silent backend. AudioEngineDeviceTest
    // can do without the check, since its only backend has a device.
    bool onDevice() const { return !GetParam().silent; }
    // The volume of the one voice playing, on a real device; -1 when none or several.
    float playingVoiceVolume() const {
        float found = -1.0f;
        int playing = 0;
        for (const eng::AudioMixer::VoiceState& voice : m_audio->getMixer()->getVoices()) {
            if (!voice.playing) continue;
            ++playing;
            found = voice.volume;
        }
        // Volumes are kept within 0 to 1, so -1 cannot be mistaken for a real one.
        return playing == 1 ? found : -1.0f;
    }
    // Voices playing (paused ones included) and paused, on a real device.
    int voicesPlaying() const {
        int count = 0;
        for (const auto& voice : m_audio->getMixer()->getVoices()) count += voice.playing ? 1 : 0;
        return count;
    }
    int voicesPaused() const {
        int count = 0;
        for (const auto& voice : m_audio->getMixer()->getVoices()) count += voice.paused ? 1 : 0;
        return count;
    }

    std::string m_dir;
    std::string m_previousDriver;
    std::vector<std::string> m_log;
    AudioEngine* m_audio = nullptr;
};

TEST_P(AudioEngineTest, PlaysAreRecordedWithTheirSettings) {
    EXPECT_EQ(m_audio->isSilent(), GetParam().silent);
    EXPECT_EQ(m_audio->getMixer() == nullptr, GetParam().silent) << "a mixer only on a device";
    m_audio->playBackgroundMusic("theme.wav", true);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    // The arguments after the file are loop, pitch, pan and gain, read back from the event below.
    int first = m_audio->playEffect("hit.wav", false, 1.5f, 0.5f, 0.8f);
    int second = m_audio->playEffect("hit.wav");
    // Ids of started effects are positive, because 0 stands for an effect that did not play.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);

    std::vector<AudioEngine::Event> events = m_audio->getEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::MUSIC_PLAY);
    EXPECT_EQ(events[0].file, "theme.wav");
    EXPECT_TRUE(events[0].loop);
    EXPECT_TRUE(events[0].found);
    EXPECT_EQ(events[1].kind, Kind::EFFECT_PLAY);
    EXPECT_EQ(events[1].file, "hit.wav");
    EXPECT_FALSE(events[1].loop);
    EXPECT_FLOAT_EQ(events[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(events[1].pan, 0.5f);
    EXPECT_FLOAT_EQ(events[1].gain, 0.8f);
    // The recorded volume is the effects volume times the gain: 1.0 * 0.8 = 0.8 here.
    EXPECT_FLOAT_EQ(events[1].volume, 0.8f);
    EXPECT_EQ(events[1].effectId, first);
    EXPECT_EQ(events[2].effectId, second);

    m_audio->clearEvents();
    EXPECT_TRUE(m_audio->getEvents().empty());
}

TEST_P(AudioEngineTest, MissingFilesAreLoggedAndPlayNothing) {
    m_audio->playBackgroundMusic("theme.wav", true);
    EXPECT_EQ(m_audio->playEffect("nothing.mp3"), 0);
    EXPECT_TRUE(logged("effect nothing.mp3 not found"));
    m_audio->playBackgroundMusic("silence.mp3", true);
    EXPECT_TRUE(logged("music silence.mp3 not found"));
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying()) << "the music playing goes on";
    EXPECT_FALSE(m_audio->preloadEffect("nothing.mp3"));
    EXPECT_FALSE(m_audio->isEffectLoaded("nothing.mp3"));

    std::vector<AudioEngine::Event> events = m_audio->getEvents();
    // Failed plays are recorded too, with found false and id 0. The preload and the isEffectLoaded
    // query add no event, which leaves three.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::EFFECT_PLAY);
    EXPECT_FALSE(events[1].found);
    EXPECT_EQ(events[1].effectId, 0);
    EXPECT_EQ(events[2].kind, Kind::MUSIC_PLAY);
    EXPECT_FALSE(events[2].found);
}

// Only a device decodes files, so only there can a file fail to decode.
class AudioEngineDeviceTest : public AudioEngineTest {};

TEST_P(AudioEngineDeviceTest, UndecodableFilesAreLoggedAndPlayNothing) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine opens the file.
    std::ofstream(m_dir + "broken.wav") << "this is no sound";
    EXPECT_EQ(m_audio->playEffect("broken.wav"), 0);
    EXPECT_TRUE(logged("cannot decode"));
    EXPECT_FALSE(m_audio->preloadEffect("broken.wav"));
    m_audio->playBackgroundMusic("broken.wav", true);
    // No music was started earlier in this test, so nothing can be left playing.
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(logged("cannot play music"));
}

// The game's sounds are MPEG audio whatever their kind; the kind comes from the bytes.
TEST_P(AudioEngineDeviceTest, MpegSoundsAndWavFilesNamedMp3Play) {
    std::filesystem::copy_file(std::string(GEMWALL_TEST_ASSETS) + "/sound/hit.mp3",
                               m_dir + "game_hit.mp3");
    std::filesystem::copy_file(std::string(GEMWALL_TEST_ASSETS) + "/sound/main.mp3",
                               m_dir + "game_main.mp3");
    // WAV bytes under an .mp3 name: playing it shows that the extension does not choose the
    // decoder.
    std::filesystem::copy_file(m_dir + "hit.wav", m_dir + "wave.mp3");
    EXPECT_TRUE(m_audio->preloadEffect("game_hit.mp3"));
    // Both effects loop, so neither can run out before the voices are counted.
    EXPECT_GT(m_audio->playEffect("game_hit.mp3", true), 0);
    EXPECT_GT(m_audio->playEffect("wave.mp3", true), 0);
    EXPECT_EQ(voicesPlaying(), 2);
    m_audio->playBackgroundMusic("game_main.mp3", true);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    // Both failure messages, "cannot decode" and "cannot play music", contain this word, so one
    // search rules out either.
    EXPECT_FALSE(logged("cannot"));
}

TEST_P(AudioEngineTest, PauseResumeAndStop) {
    m_audio->playBackgroundMusic("theme.wav", true);
    // Looped because the quarter-second tone could otherwise end on its own and upset the voice
    // counts below.
    m_audio->playEffect("hit.wav", true);
    m_audio->pauseBackgroundMusic();
    m_audio->pauseAllEffects();
    // Paused music counts as not playing, whereas a paused effect voice still counts in
    // voicesPlaying().
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    if (onDevice()) {
        EXPECT_TRUE(m_audio->getMixer()->isMusicPaused());
        EXPECT_EQ(voicesPaused(), 1);
    }
    m_audio->resumeBackgroundMusic();
    m_audio->resumeAllEffects();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    if (onDevice()) {
        EXPECT_FALSE(m_audio->getMixer()->isMusicPaused());
        EXPECT_EQ(voicesPaused(), 0);
        EXPECT_EQ(voicesPlaying(), 1) << "the looping effect plays on";
    }
    m_audio->stopAllEffects();
    m_audio->stopBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    if (onDevice()) {
        EXPECT_EQ(voicesPlaying(), 0);
        EXPECT_FALSE(m_audio->getMixer()->isMusicPlaying());
    }
    m_audio->resumeBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << "stopped music does not resume";

    std::vector<Kind> kinds;
    for (const AudioEngine::Event& event : m_audio->getEvents()) kinds.push_back(event.kind);
    // Calls are recorded in order even when they change nothing, so the resume after the stop
    // appears as the last entry.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::MUSIC_PLAY, Kind::EFFECT_PLAY, Kind::MUSIC_PAUSE,
                                        Kind::EFFECT_PAUSE_ALL, Kind::MUSIC_RESUME,
                                        Kind::EFFECT_RESUME_ALL, Kind::EFFECT_STOP_ALL,
                                        Kind::MUSIC_STOP, Kind::MUSIC_RESUME}));
}

TEST_P(AudioEngineTest, VolumesAreClampedAndApplied) {
    struct VolumeCase {
        float given;
        float kept;
    };
    // Values below 0 become 0 and values above 1 become 1. NaN becomes 0, which matters because
    // NaN fails every ordered comparison and could slip through a plain range check.
    const VolumeCase cases[] = {{-0.5f, 0.0f},  {0.0f, 0.0f},
                                {0.25f, 0.25f}, {1.0f, 1.0f},
                                {1.5f, 1.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.given);
        m_audio->setBackgroundMusicVolume(c.given);
        m_audio->setEffectsVolume(c.given);
        EXPECT_EQ(m_audio->getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(m_audio->getEffectsVolume(), c.kept);
        std::vector<AudioEngine::Event> events = m_audio->getEvents();
        ASSERT_GE(events.size(), 2u);
        // The record grows with each case, so the two newest events are addressed from the end:
        // music first, then effects, as called above.
        EXPECT_EQ(events[events.size() - 2].kind, Kind::MUSIC_VOLUME);
        EXPECT_EQ(events[events.size() - 2].volume, c.kept);
        EXPECT_EQ(events.back().kind, Kind::EFFECT_VOLUME);
        EXPECT_EQ(events.back().volume, c.kept);
        if (onDevice()) {
            EXPECT_EQ(m_audio->getMixer()->getMusicVolume(), c.kept);
        }
    }

    // The NaN case left the effects volume at 0, so it is set again. With a gain of 0.5 the voice
    // plays at 0.5 * 0.5 = 0.25, and raising the volume to 1.0 brings it to 0.5.
    m_audio->setEffectsVolume(0.5f);
    m_audio->playEffect("hit.wav", true, 1.0f, 0.0f, 0.5f);
    if (onDevice()) {
        EXPECT_FLOAT_EQ(playingVoiceVolume(), 0.25f) << "effects volume x gain";
        m_audio->setEffectsVolume(1.0f);
        EXPECT_FLOAT_EQ(playingVoiceVolume(), 0.5f) << "a volume change reaches playing effects";
    }
}

TEST_P(AudioEngineTest, EffectsPreloadOnAWorkerThreadAndUnload) {
    bool preloaded = false;
    std::thread loader(
        [&preloaded] { preloaded = AudioEngine::getInstance()->preloadEffect("hit.wav"); });
    // join() orders the worker's write before the read below, so a plain bool is enough.
    loader.join();
    EXPECT_TRUE(preloaded);
    EXPECT_TRUE(m_audio->isEffectLoaded("hit.wav"));
    // Looped, so that finding no voice after the unload is due to the unload and not to the tone
    // ending.
    EXPECT_GT(m_audio->playEffect("hit.wav", true), 0);
    m_audio->unloadEffect("hit.wav");
    EXPECT_FALSE(m_audio->isEffectLoaded("hit.wav"));
    if (onDevice()) {
        EXPECT_EQ(voicesPlaying(), 0) << "its voices were stopped first";
    }
    EXPECT_GT(m_audio->playEffect("hit.wav"), 0) << "an unloaded effect loads again on play";
}

TEST_P(AudioEngineTest, RecordKeepsTheNewestEvents) {
    // Ten more than the record holds, plus the effect below, pushes out the 11 oldest events. The
    // volume alternates between 0 and 1, so each call is a real change.
    for (size_t i = 0; i < AudioEngine::kMaxEvents + 10; ++i) {
        m_audio->setEffectsVolume(static_cast<float>(i % 2));
    }
    m_audio->playEffect("hit.wav");
    std::vector<AudioEngine::Event> events = m_audio->getEvents();
    EXPECT_EQ(events.size(), AudioEngine::kMaxEvents);
    EXPECT_EQ(events.back().kind, Kind::EFFECT_PLAY);
}

// Only the dummy driver is listed, because these tests need a mixer that really decodes.
INSTANTIATE_TEST_SUITE_P(Device, AudioEngineDeviceTest,
                         ::testing::Values(Backend{"dummyDevice", "dummy", false}),
                         eng::testsupport::CaseName());

// Silence is reached in two ways: a driver name SDL does not know, and a driver that would open
// but is not wanted.
INSTANTIATE_TEST_SUITE_P(Backends, AudioEngineTest,
                         ::testing::Values(Backend{"dummyDevice", "dummy", false},
                                           Backend{"noDevice", "gemwall-no-such-driver", true},
                                           Backend{"deviceNotWanted", "dummy", true, false}),
                         eng::testsupport::CaseName());

}  // namespace
