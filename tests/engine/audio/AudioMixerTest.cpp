/*
 * Checks the software mixer and the sound decoder that feeds it, using samples whose expected
 * values can be worked out by hand. Effect tests build clips in memory, start them as voices, pull
 * frames and compare single samples and voice states. File tests mostly write small WAV files into
 * a temporary directory and open them with SoundDecoder, then either turn the decoder into a clip
 * with decodeClip or hand it to the mixer as music. A voice moves on by the frames pulled, so the
 * counts of successive mixes add up to a position in the clip. Output is interleaved: frame f has
 * its left side at index 2f and its right side at 2f + 1.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

// The mixer is stepped here by calling mix() directly, with no device: every frame it gives
// is the one a device would have been handed.
namespace {

using eng::AudioMixer;
using eng::SoundDecoder;

// A clip whose every frame is (left, right).
std::shared_ptr<const AudioMixer::Clip> constantClip(size_t frames, int16_t left, int16_t right) {
    // A frame takes two entries, left before right, so 8 frames give 16 samples.
    auto clip = std::make_shared<AudioMixer::Clip>();
    for (size_t i = 0; i < frames; ++i) {
        clip->samples.push_back(left);
        clip->samples.push_back(right);
    }
    return clip;
}

// A clip whose frame i holds i on both sides, to see where a voice is.
std::shared_ptr<const AudioMixer::Clip> rampClip(size_t frames) {
    auto clip = std::make_shared<AudioMixer::Clip>();
    for (size_t i = 0; i < frames; ++i) {
        // The frame number fits a 16-bit sample up to 32767; the longest ramp used here has 100
        // frames.
        clip->samples.push_back(static_cast<int16_t>(i));
        clip->samples.push_back(static_cast<int16_t>(i));
    }
    return clip;
}

// Pulls the next frames from the mixer into a new buffer. The buffer starts out as -1, so a test
// that expects 0 proves that mix() wrote the silence itself and did not just leave the buffer
// alone.
std::vector<int16_t> mixFrames(AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * AudioMixer::kOutputChannels, -1);
    mixer.mix(out.data(), frames);
    return out;
}

// A 16-bit PCM WAV file of frames frames, every sample value.
void writeWav(const std::string& path, uint32_t rate, uint16_t channels, uint32_t frames,
              int16_t value) {
    // Widened to size_t before multiplying, so the product is not computed in 32 bits.
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels, value);
    // The integers go out as they lie in memory. WAV fields are little-endian, so the header comes
    // out right on a little-endian host.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file. What remains before the samples is 4
    // for "WAVE", 8 + 16 for the format chunk and 8 for the data chunk's header: 36.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the format chunk's body, followed by format 1, plain PCM.
    u32(out, 16);
    u16(out, 1);
    u16(out, channels);
    u32(out, rate);
    // Bytes per second, then bytes per frame, then bits per sample. Mono at 22050 Hz gives 44100,
    // 2 and 16.
    u32(out, rate * channels * 2);
    u16(out, static_cast<uint16_t>(channels * 2));
    u16(out, 16);
    out.write("data", 4);
    // This field lies at byte 40 of the file, after 12 + 24 + 4 bytes; the test of an overstated
    // data chunk overwrites it there, so a change of the header layout must be carried over to
    // that test.
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// One volume and pan setting with the two output samples it must give.
struct LevelCase {
    const char* name;
    float volume;
    float pan;
    int16_t left;  // the first mixed frame of a clip of 10000 on both sides
    int16_t right;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.name;
}

class EffectLevels : public ::testing::TestWithParam<LevelCase> {};

// Plays a clip longer than the mix, 8 frames against 4, so the end of the clip can't disturb the
// levels.
TEST_P(EffectLevels, VolumeAndPanScaleEachSide) {
    const LevelCase& c = GetParam();
    AudioMixer mixer(4);
    ASSERT_EQ(mixer.playEffect(constantClip(8, 10000, 10000), false, c.volume, c.pan), 0);
    std::vector<int16_t> out = mixFrames(mixer, 4);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
    // Index 6 is the left side of frame 3, the last one mixed.
    EXPECT_EQ(out[6], c.left) << "every frame alike";
}

// Pan lowers the side it moves away from and leaves the other at full level: 0.5 to the right
// gives 10000 * (1 - 0.5) = 5000 on the left and 10000 on the right. Out-of-range input counts as
// the nearest limit, so volume 3 acts as 1 and pan -7 as -1. NaN has no nearest limit, since
// comparisons with it are false, and must come out as silence.
INSTANTIATE_TEST_SUITE_P(
    Mixer, EffectLevels,
    ::testing::Values(LevelCase{"fullCentre", 1.0f, 0.0f, 10000, 10000},
                      LevelCase{"halfVolume", 0.5f, 0.0f, 5000, 5000},
                      LevelCase{"muted", 0.0f, 0.0f, 0, 0},
                      LevelCase{"hardLeft", 1.0f, -1.0f, 10000, 0},
                      LevelCase{"halfRight", 1.0f, 0.5f, 5000, 10000},
                      LevelCase{"volumeAboveOneIsClamped", 3.0f, 0.0f, 10000, 10000},
                      LevelCase{"nanVolumeIsSilence", std::nanf(""), 0.0f, 0, 0},
                      LevelCase{"panBeyondLeftIsLeft", 1.0f, -7.0f, 10000, 0}),
    eng::testsupport::CaseName());

// With one voice, a second effect gets -1 instead of pushing out the first. The 150 frames run 50
// past the end of the ramp: frame 99 is its last, frame 100 the first silent one.
TEST(AudioMixer, AnEffectPlayedOnceEndsAndFreesItsVoice) {
    AudioMixer mixer(1);
    ASSERT_EQ(mixer.playEffect(rampClip(100), false, 1.0f, 0.0f), 0);
    EXPECT_EQ(mixer.playEffect(rampClip(10), false, 1.0f, 0.0f), -1) << "the one voice is busy";
    std::vector<int16_t> out = mixFrames(mixer, 150);
    EXPECT_EQ(out[99 * 2], 99);
    EXPECT_EQ(out[100 * 2], 0) << "silence after the end";
    EXPECT_EQ(out[149 * 2 + 1], 0);
    EXPECT_FALSE(mixer.getVoices()[0].playing);
    EXPECT_EQ(mixer.playEffect(rampClip(10), false, 1.0f, 0.0f), 0) << "the voice is free again";
}

// Clip and mix are both 64 frames long. The voice must be marked as ended within that mix, not
// when a later one finds nothing left to read.
TEST(AudioMixer, AnEffectEndingOnTheLastFrameOfAMixIsFreeAtOnce) {
    AudioMixer mixer(1);
    ASSERT_EQ(mixer.playEffect(rampClip(64), false, 1.0f, 0.0f), 0);
    mixFrames(mixer, 64);
    EXPECT_FALSE(mixer.getVoices()[0].playing);
}

// The constant 7 on the second voice is added to the ramp, which shows both voices in one sample.
// 250 frames are two rounds of 100 and 50 more, so frame 249 holds ramp value 49 and 49 + 7 is
// expected.
TEST(AudioMixer, ALoopingEffectStartsOverUntilStopped) {
    AudioMixer mixer(2);
    auto clip = rampClip(100);
    ASSERT_EQ(mixer.playEffect(clip, true, 1.0f, 0.0f), 0);
    ASSERT_EQ(mixer.playEffect(constantClip(1000, 7, 7), false, 1.0f, 0.0f), 1);
    std::vector<int16_t> out = mixFrames(mixer, 250);
    EXPECT_EQ(out[99 * 2], 99 + 7);
    EXPECT_EQ(out[100 * 2], 0 + 7) << "the loop starts over";
    EXPECT_EQ(out[249 * 2], 49 + 7);
    EXPECT_TRUE(mixer.getVoices()[0].playing);
    // Voices are matched by the clip's address. The test holds its own reference in clip, so the
    // pointer stays valid whatever the mixer lets go.
    mixer.stopClip(clip.get());
    EXPECT_FALSE(mixer.getVoices()[0].playing);
    EXPECT_TRUE(mixer.getVoices()[1].playing) << "only the voices of that clip stop";
    out = mixFrames(mixer, 2);
    // The second voice has 750 of its 1000 frames left, so its 7 is heard alone.
    EXPECT_EQ(out[0], 7);
}

// Starting an empty clip over lands on its end again, so a loop that waits for a frame would not
// return from mix(). The voice has to end although looping was asked for.
TEST(AudioMixer, AnEmptyLoopingClipEndsInsteadOfSpinning) {
    AudioMixer mixer(1);
    ASSERT_EQ(mixer.playEffect(std::make_shared<AudioMixer::Clip>(), true, 1.0f, 0.0f), 0);
    std::vector<int16_t> out = mixFrames(mixer, 8);
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(mixer.getVoices()[0].playing);
}

// The first mix uses up ramp frames 0 to 9. The mix during the pause must give silence without
// moving the voice, so the first sample after resuming is 10; it would be 20 if the pause had let
// the position run on.
TEST(AudioMixer, PausedEffectsHoldTheirPlaceAndResume) {
    AudioMixer mixer(2);
    ASSERT_EQ(mixer.playEffect(rampClip(100), false, 1.0f, 0.0f), 0);
    mixFrames(mixer, 10);
    mixer.pauseAllEffects();
    EXPECT_TRUE(mixer.getVoices()[0].paused);
    EXPECT_FALSE(mixer.getVoices()[1].paused) << "an idle voice is not paused";
    std::vector<int16_t> out = mixFrames(mixer, 10);
    EXPECT_EQ(out[0], 0);
    // Index 19 is the right side of the last of the 10 frames.
    EXPECT_EQ(out[19], 0);
    mixer.resumeAllEffects();
    out = mixFrames(mixer, 2);
    EXPECT_EQ(out[0], 10) << "goes on where it stopped";
    mixer.stopAllEffects();
    EXPECT_FALSE(mixer.getVoices()[0].playing);
}

// The sums are 60000 and -60000. Cut down to 16 bits they would wrap to -5536 and 5536, a loud
// crack with the sign turned; held at the limits of the type they keep their sign.
TEST(AudioMixer, LoudVoicesAreClippedNotWrapped) {
    AudioMixer mixer(2);
    mixer.playEffect(constantClip(4, 30000, -30000), false, 1.0f, 0.0f);
    mixer.playEffect(constantClip(4, 30000, -30000), false, 1.0f, 0.0f);
    std::vector<int16_t> out = mixFrames(mixer, 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
}

// Starts hard left, so a volume change that forgot the pan would show on the right. The left side
// becomes 10000 * 0.25 = 2500.
TEST(AudioMixer, AVolumeChangeReachesAPlayingVoice) {
    AudioMixer mixer(1);
    mixer.playEffect(constantClip(100, 10000, 10000), false, 1.0f, -1.0f);
    mixer.setVoiceVolume(0, 0.25f);
    EXPECT_FLOAT_EQ(mixer.getVoices()[0].volume, 0.25f);
    std::vector<int16_t> out = mixFrames(mixer, 1);
    EXPECT_EQ(out[0], 2500);
    EXPECT_EQ(out[1], 0) << "the pan is kept";
}

// GoogleTest builds a new fixture object for each test, so each has its own directory object and
// the tests can reuse a name such as music.wav.
class AudioFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_dir / name; }
    eng::TemporaryDirectory m_dir{"gemwall-mixer"};
};

TEST_F(AudioFiles, AClipIsConvertedToTheMixerRateAndChannels) {
    // A quarter second of mono at 22050 Hz: twice the frames at 44100, both sides alike.
    writeWav(path("mono.wav"), 22050, 1, 5512, 8000);
    std::string error;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path("mono.wav"), error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(decoder->getRate(), 22050);
    EXPECT_EQ(decoder->getChannels(), 1);
    std::shared_ptr<const AudioMixer::Clip> clip = AudioMixer::decodeClip(*decoder, 10.0);
    ASSERT_NE(clip, nullptr);
    // 5512 frames doubled are 11024; the tolerance leaves the rate conversion some frames at the
    // ends.
    EXPECT_NEAR(static_cast<double>(clip->frames()), 11024.0, 64.0);
    // Left sample of the middle frame: the division picks the frame, the multiplication turns it
    // into an even index. The middle is far from the edges, where a resampler may ramp in or out.
    const size_t middle = clip->frames() / 2 * 2;
    EXPECT_NEAR(clip->samples[middle], 8000, 40);
    EXPECT_EQ(clip->samples[middle], clip->samples[middle + 1]);
}

// Three seconds of sound against a limit of two. The result is null, not a clip cut to two
// seconds.
TEST_F(AudioFiles, AClipLongerThanAllowedIsRefused) {
    writeWav(path("long.wav"), 8000, 1, 8000 * 3, 100);
    std::string error;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path("long.wav"), error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(AudioMixer::decodeClip(*decoder, 2.0), nullptr);
}

// One input for the decoder and whether it must be accepted.
struct FileCase {
    const char* name;
    const char* contents;  // written as the file; null: the game's own hit.mp3
    bool opens;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class DecoderFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(DecoderFiles, OpenOnlyWhatIsSound) {
    const FileCase& c = GetParam();
    eng::TemporaryDirectory dir("gemwall-decoder");
    std::string file = std::string(GEMWALL_TEST_ASSETS) + "/sound/hit.mp3";
    if (c.contents != nullptr) {
        file = dir / "sound.mp3";
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // on disk before the decoder opens the file.
        std::ofstream(file, std::ios::binary) << c.contents;
    }
    std::string error;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(file, error);
    EXPECT_EQ(decoder != nullptr, c.opens) << error;
    if (decoder == nullptr) {
        EXPECT_FALSE(error.empty()) << "a refusal says why";
        return;
    }
    std::shared_ptr<const AudioMixer::Clip> clip = AudioMixer::decodeClip(*decoder, 60.0);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->frames(), 1000u);
    // Decoding has read the sound through, and it must still be possible to go back to its start.
    EXPECT_TRUE(decoder->rewind());
}

INSTANTIATE_TEST_SUITE_P(Decoder, DecoderFiles,
                         ::testing::Values(FileCase{"theGamesMp3", nullptr, true},
                                           FileCase{"plainText", "this is no sound", false},
                                           FileCase{"emptyFile", "", false},
                                           FileCase{"truncatedWavHeader", "RIFF\x10\0\0\0WAVEfmt ",
                                                    false}),
                         eng::testsupport::CaseName());

TEST_F(AudioFiles, ADataChunkClaimingMoreThanTheFileGivesTheSamplesThatAreThere) {
    // 1000 frames on disk, a chunk that claims 3 GB: what the file holds is read. (The sound
    // fuzz target's regression input checks that the claimed size is never allocated.)
    writeWav(path("cut.wav"), 22050, 1, 1000, 500);
    {
        // Opened for reading and writing, which keeps the existing contents; writing alone would
        // empty the file. The enclosing block closes the stream before the decoder reads the file.
        std::fstream file(path("cut.wav"), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(40);
        const uint32_t claimed = 0xb6b6b6b6u;
        file.write(reinterpret_cast<const char*>(&claimed), 4);
    }
    std::string error;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path("cut.wav"), error);
    ASSERT_NE(decoder, nullptr) << error;
    std::shared_ptr<const AudioMixer::Clip> clip = AudioMixer::decodeClip(*decoder, 10.0);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(static_cast<double>(clip->frames()), 2000.0, 64.0)
        << "1000 frames at twice the rate";
}

TEST_F(AudioFiles, AMissingFileIsRefusedWithAReason) {
    std::string error;
    EXPECT_EQ(SoundDecoder::open(path("none.wav"), error), nullptr);
    EXPECT_FALSE(error.empty());
}

// File and mixer share rate and channel count, so file frames and mixed frames correspond one to
// one. Of the 1000 frames the first mix takes 600 and the second the last 400: its frame 300 is
// still music, its frame 500 silence. Half volume turns 4000 into 2000.
TEST_F(AudioFiles, MusicPlaysOnceThenEnds) {
    writeWav(path("music.wav"), AudioMixer::kRate, 2, 1000, 4000);
    std::string error;
    AudioMixer mixer(1);
    mixer.playMusic(SoundDecoder::open(path("music.wav"), error), false);
    mixer.setMusicVolume(0.5f);
    EXPECT_TRUE(mixer.isMusicPlaying());
    std::vector<int16_t> out = mixFrames(mixer, 600);
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[599 * 2 + 1], 2000);
    EXPECT_TRUE(mixer.isMusicPlaying());
    out = mixFrames(mixer, 600);
    EXPECT_EQ(out[300 * 2], 2000);
    EXPECT_EQ(out[500 * 2], 0) << "silence after its end";
    EXPECT_FALSE(mixer.isMusicPlaying());
}

// 2000 frames from a file of 300 are six full rounds and 200 frames of a seventh, so the last
// sample can only be 4000 if the music was started over several times.
TEST_F(AudioFiles, LoopingMusicGoesOnPausesAndStops) {
    writeWav(path("music.wav"), AudioMixer::kRate, 2, 300, 4000);
    std::string error;
    AudioMixer mixer(1);
    mixer.playMusic(SoundDecoder::open(path("music.wav"), error), true);
    std::vector<int16_t> out = mixFrames(mixer, 2000);
    EXPECT_EQ(out[1999 * 2], 4000) << "round after round";
    EXPECT_TRUE(mixer.isMusicPlaying());
    mixer.pauseMusic();
    EXPECT_TRUE(mixer.isMusicPaused());
    out = mixFrames(mixer, 10);
    EXPECT_EQ(out[0], 0);
    mixer.resumeMusic();
    out = mixFrames(mixer, 10);
    EXPECT_EQ(out[0], 4000);
    mixer.stopMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());
    out = mixFrames(mixer, 10);
    EXPECT_EQ(out[0], 0);
}

// A valid header with no samples opens, but rewinding it yields nothing new. Looping has to give
// up here, or mix() would rewind without end.
TEST_F(AudioFiles, LoopingMusicOfNoSamplesEnds) {
    writeWav(path("empty.wav"), AudioMixer::kRate, 2, 0, 0);
    std::string error;
    AudioMixer mixer(1);
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path("empty.wav"), error);
    ASSERT_NE(decoder, nullptr) << error;
    mixer.playMusic(std::move(decoder), true);
    mixFrames(mixer, 64);
    EXPECT_FALSE(mixer.isMusicPlaying());
}

}  // namespace
