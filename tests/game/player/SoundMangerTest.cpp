/*
 * Drives the sound settings and the currency balances over a temporary store, then compares the
 * getters, the stored values and the calls the audio engine recorded. The sound object takes its
 * settings from the store when it is created, so a test that needs other settings writes them
 * before the first getInstance call. Later changes go back to the store, which is how a second
 * instance finds them. The currency cases use the same fixture, but they listen for the store's
 * sound notification and expect no effect to be played.
 */
#include "game/app/SoundManger.h"

#include "PlayerStoreFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

using Kind = eng::AudioEngine::EventKind;

// Music and effects over the engine's silent audio (SDL's dummy driver), read back from the
// engine's record of calls.
class SoundMangerTest : public PlayerStoreFixture {
protected:
    // The base set-up comes first: it creates the folder and resource root that writeResource
    // writes into. The content is no real audio, as the tests look only at settings and recorded
    // calls.
    void SetUp() override {
        PlayerStoreFixture::SetUp();
        for (const char* name : {"main.mp3", "battle.mp3", "goldmine.mp3", "coin_change.mp3",
                                 "diamond_change.mp3", "buttonClink.mp3"}) {
            writeResource(name, "sound");
        }
    }

    // Filters the record in call order and returns copies, so a result stays valid after
    // clearEvents.
    static std::vector<eng::AudioEngine::Event> events(Kind kind) {
        std::vector<eng::AudioEngine::Event> found;
        for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == kind) found.push_back(event);
        }
        return found;
    }
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> files;
        for (const auto& event : events(Kind::EFFECT_PLAY)) files.push_back(event.file);
        return files;
    }
    // Callers pass the opposite of the value they expect as the default, so a key that was never
    // written fails the check.
    static bool stored(const char* key, bool defaultValue) {
        return UserXmlEncryption::getUserDataBoolForKey(key, defaultValue);
    }
    // The default of -1 lies outside 0 to 1, so a missing key can't pass for a volume.
    static double storedVolume(const char* key) {
        return UserXmlEncryption::getUserDataDoubleForKey(key, -1.0);
    }
};

TEST_F(SoundMangerTest, StartsFromTheStoredSettings) {
    UserXmlEncryption::setUserDataDoubleForKey("bgm", 0.3);
    UserXmlEncryption::setUserDataDoubleForKey("effect", 0.8);
    UserXmlEncryption::setUserDataBoolForKey("bgmON", false);
    SoundManger* sound = SoundManger::getInstance();
    EXPECT_FLOAT_EQ(sound->getBackGroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->getEffectVolume(), 0.8f);
    EXPECT_FALSE(sound->isBackGroundMusicOn());
    // effectON was not written, so this shows the default: on.
    EXPECT_TRUE(sound->isEffectOn());
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 0.8f);
}

TEST_F(SoundMangerTest, AFreshStoreGivesHalfVolumesWithBothChannelsOn) {
    SoundManger* sound = SoundManger::getInstance();
    EXPECT_FLOAT_EQ(sound->getBackGroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->getEffectVolume(), 0.5f);
    EXPECT_TRUE(sound->isBackGroundMusicOn());
    EXPECT_TRUE(sound->isEffectOn());
}

// The limits apply to what is read from the store: 7.0 becomes 1 and -2.0 becomes 0.
TEST_F(SoundMangerTest, StoredVolumesOutsideZeroToOneAreClamped) {
    UserXmlEncryption::setUserDataDoubleForKey("bgm", 7.0);
    UserXmlEncryption::setUserDataDoubleForKey("effect", -2.0);
    EXPECT_FLOAT_EQ(SoundManger::getInstance()->getBackGroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(SoundManger::getInstance()->getEffectVolume(), 0.0f);
}

TEST_F(SoundMangerTest, EachSceneLoopsItsOwnMusic) {
    // Scene 7 has no music of its own and gets the same file as scene 2.
    const struct {
        int scene;
        const char* file;
    } cases[] = {{0, "main.mp3"}, {1, "battle.mp3"}, {2, "goldmine.mp3"}, {7, "goldmine.mp3"}};
    for (const auto& c : cases) {
        // Drops the calls of the previous scene, so exactly one play must be left for this one.
        eng::AudioEngine::getInstance()->clearEvents();
        SoundManger::getInstance()->playBackGroundMusic(c.scene);
        auto played = events(Kind::MUSIC_PLAY);
        ASSERT_EQ(played.size(), 1u) << c.scene;
        EXPECT_EQ(played[0].file, c.file);
        EXPECT_TRUE(played[0].loop);
        EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);
    }
    EXPECT_TRUE(stored("isPlayedBgm", false));
    EXPECT_TRUE(stored("bgmON", false));
}

TEST_F(SoundMangerTest, MusicSwitchedOffPlaysNothingUntilTheVolumeIsRaised) {
    SoundManger* sound = SoundManger::getInstance();
    sound->pauseBackGroundMusic();
    EXPECT_FALSE(sound->isBackGroundMusicOn());
    EXPECT_FALSE(stored("bgmON", true));
    // No test step set a volume, and the helper's default is -1, so 0.5 shows that the volume has
    // been written by now and that switching off doesn't turn it into 0.
    EXPECT_DOUBLE_EQ(storedVolume("bgm"), 0.5);

    sound->playBackGroundMusic(1);
    EXPECT_TRUE(events(Kind::MUSIC_PLAY).empty());
    // The ignored play also stores that no music has been played, which goes with the fresh start
    // below.
    EXPECT_FALSE(stored("isPlayedBgm", true));

    sound->setBackGroundMusic(0.7f);
    auto played = events(Kind::MUSIC_PLAY);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].file, "main.mp3") << "raising the volume starts the menu music";
    EXPECT_TRUE(sound->isBackGroundMusicOn());
    EXPECT_TRUE(stored("bgmON", false));
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.7f);
    // 0.7f widened to double is about 0.69999999, so the comparison needs a tolerance.
    EXPECT_NEAR(storedVolume("bgm"), 0.7, 1e-6);
}

// Music was already playing before the pause, so the volume change must resume it rather than
// start the menu music as in the test above.
TEST_F(SoundMangerTest, RaisingTheVolumeOfPausedMusicResumesIt) {
    SoundManger* sound = SoundManger::getInstance();
    sound->playBackGroundMusic(1);
    sound->pauseBackGroundMusic();
    eng::AudioEngine::getInstance()->clearEvents();
    sound->setBackGroundMusic(0.2f);
    EXPECT_TRUE(events(Kind::MUSIC_PLAY).empty());
    EXPECT_EQ(events(Kind::MUSIC_RESUME).size(), 1u);
    EXPECT_TRUE(sound->isBackGroundMusicOn());
    EXPECT_NEAR(storedVolume("bgm"), 0.2, 1e-6);
}

TEST_F(SoundMangerTest, EffectsPlayOnceAtFullGainOnlyWhileSwitchedOn) {
    SoundManger* sound = SoundManger::getInstance();
    sound->playEffect("buttonClink.mp3");
    auto played = events(Kind::EFFECT_PLAY);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].file, "buttonClink.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    // The gain stays 1 although the volume is 0.5: the volume reaches the engine through its
    // effects volume, and scaling the gain as well would apply it twice.
    EXPECT_FLOAT_EQ(played[0].gain, 1.0f);

    sound->pauseEffect();
    EXPECT_FALSE(stored("effectON", true));
    EXPECT_DOUBLE_EQ(storedVolume("effect"), 0.5);
    sound->playEffect("buttonClink.mp3");
    // Still the first play: the call made while switched off left no event.
    EXPECT_EQ(events(Kind::EFFECT_PLAY).size(), 1u);

    sound->setEffect(0.9f);
    EXPECT_TRUE(sound->isEffectOn()) << "raising the volume switches effects on";
    EXPECT_TRUE(stored("effectON", false));
    EXPECT_EQ(events(Kind::EFFECT_RESUME_ALL).size(), 1u);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 0.9f);
    sound->playEffect("buttonClink.mp3");
    EXPECT_EQ(events(Kind::EFFECT_PLAY).size(), 2u);

    sound->stopEffect();
    EXPECT_EQ(events(Kind::EFFECT_STOP_ALL).size(), 1u);
}

TEST_F(SoundMangerTest, SwitchesSurviveARestart) {
    SoundManger::getInstance()->pauseBackGroundMusic();
    SoundManger::getInstance()->pauseEffect();
    // Destroying the instance plays the part of a restart: the next getInstance builds a new one,
    // which must take the switches from the store.
    SoundManger::destroyInstance();
    EXPECT_FALSE(SoundManger::getInstance()->isBackGroundMusicOn());
    EXPECT_FALSE(SoundManger::getInstance()->isEffectOn());
    SoundManger::getInstance()->resumeBackGroundMusic();
    SoundManger::getInstance()->resumeEffect();
    SoundManger::destroyInstance();
    EXPECT_TRUE(SoundManger::getInstance()->isBackGroundMusicOn());
    EXPECT_TRUE(SoundManger::getInstance()->isEffectOn());
}

// One change of a balance: after is start plus delta when the change is accepted, and equals start
// when it is refused.
struct CurrencyCase {
    const char* name;
    bool gold;
    int start;
    int delta;
    bool sound;
    bool accepted;
    int after;
    std::vector<std::string> asked;  // the sounds asked for through the store's notification
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CurrencyCase.
void PrintTo(const CurrencyCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base next
// to the one from SoundMangerTest.
class Currencies : public SoundMangerTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(Currencies, ChangeOnlyWhenTheBalanceStaysPositiveAndAskForTheSoundWhenTold) {
    const CurrencyCase& c = GetParam();
    std::vector<std::string> asked;
    // Only its address matters, as the identity under which the callback is added and later
    // removed.
    int observer = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &observer,
        [&asked](eng::Ref* payload) {
            if (auto* name = dynamic_cast<eng::String*>(payload))
                asked.push_back(name->getString());
        },
        UserDataManager::kSoundNotification);
    const char* key = c.gold ? "goldNumber" : "diamondNumber";
    // Puts the starting balance straight into the store, since the setters below take a change and
    // not a new balance.
    UserXmlEncryption::setUserDataIntegerForKey(key, c.start);
    bool accepted = c.gold ? UserDataManager::setUserGold(c.delta, c.sound)
                           : UserDataManager::setUserDiamond(c.delta, c.sound);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    EXPECT_EQ(c.gold ? UserDataManager::getUserGold() : UserDataManager::getUserDiamond(), c.after)
        << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_TRUE(effectsPlayed().empty()) << "the store itself plays nothing";
    // The callback holds a reference to asked, so it must be gone before asked is. The checks
    // above are EXPECTs, which don't return early past this line as an ASSERT would.
    eng::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

// A balance of exactly 0 is allowed: 100 - 100 is accepted, while 100 - 101 is refused and leaves
// 100. INT_MAX - 5 + 6 would overflow by one and is refused too. A change of 0 differs by
// currency: gold refuses it without a sound, diamonds accept it and ask for one.
INSTANTIATE_TEST_SUITE_P(
    UserDataManager, Currencies,
    ::testing::Values(
        CurrencyCase{"gold gained", true, 100, 50, true, true, 150, {"coin_change.mp3"}},
        CurrencyCase{"gold spent quietly", true, 100, -100, false, true, 0, {}},
        CurrencyCase{"gold overspent", true, 100, -101, true, false, 100, {}},
        CurrencyCase{"gold of zero is refused", true, 100, 0, true, false, 100, {}},
        CurrencyCase{"gold past the range", true, INT_MAX - 5, 6, true, false, INT_MAX - 5, {}},
        CurrencyCase{"diamonds gained", false, 5, 10, true, true, 15, {"diamond_change.mp3"}},
        CurrencyCase{"diamonds overspent", false, 5, -6, true, false, 5, {}},
        CurrencyCase{"diamonds of zero", false, 5, 0, true, true, 5, {"diamond_change.mp3"}},
        CurrencyCase{"diamonds quietly", false, 5, -5, false, true, 0, {}}),
    eng::testsupport::CaseName());

}  // namespace
