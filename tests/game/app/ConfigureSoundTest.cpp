/*
 * Works the sound settings panel with simulated touches and compares what follows in the sound
 * manager, the stored settings and the audio engine's event record. The fixture adds a fresh panel
 * to a running scene and steps past its entrance, because gestures are aimed at world positions
 * read from the nodes. Nodes are found by name, and a short step follows a gesture where the
 * picture has to catch up. Where audio events matter, the record is cleared first so that it holds
 * only what the gestures caused.
 */
#include "AppFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "game/app/ConfigureSound.h"
#include "game/app/ScreenAdaptation.h"
#include "game/player/UserXmlEncryption.h"

class ConfigureSoundTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto* scene = eng::Scene::create();
        engine().runScene(scene);
        engine().step();
        m_layer = ConfigureSound::create();
        scene->addChild(m_layer);
        engine().stepSeconds(1.0f);  // the panel has dropped in
    }

    // Converts the middle of the node from its own space to world space, where taps and drags are
    // given. The result is a snapshot, so it must be taken after the panel has come to rest.
    eng::Vec2 worldOf(const char* name) {
        eng::Node* node = ScreenAdaptation::seekNodeByName(m_layer, name);
        EXPECT_NE(node, nullptr) << name;
        eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    }

    // Not owning: the scene keeps the panel alive. A test that closes the panel has to hold its
    // own reference.
    ConfigureSound* m_layer = nullptr;
};

TEST_F(ConfigureSoundTest, SlidersShowTheVolumesAndRaisingOneSwitchesItsChannelOn) {
    auto* bgm = dynamic_cast<eng::ui::Slider*>(ScreenAdaptation::seekNodeByName(m_layer, "bgm"));
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->getPercent(), 50);

    // Switched off first, so that finding the music on later can only be the slider's doing.
    SoundManger::getInstance()->pauseBackGroundMusic();
    ASSERT_FALSE(SoundManger::getInstance()->isBackGroundMusicOn());
    // A touch at the right end of the bar sets the music to full volume.
    eng::Vec2 centre = worldOf("bgm");
    // Half the width from the centre, less 1, still lies on the bar. It lands just short of the
    // end, so the volume is compared with 0.95 and not with 1.
    engine().tap(centre + eng::Vec2(bgm->getContentSize().width * 0.5f - 1, 0));
    EXPECT_TRUE(SoundManger::getInstance()->isBackGroundMusicOn());
    EXPECT_GT(SoundManger::getInstance()->getBackGroundMusicVolume(), 0.95f);
    engine().stepSeconds(0.2f);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(m_layer, "music_on")->isVisible());
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(m_layer, "music_off")->isVisible());
}

TEST_F(ConfigureSoundTest, ASwitchFlipsWhenItIsSlidOffNotWhenTapped) {
    eng::Vec2 effects = worldOf("effectSwitch");
    eng::Node* knob = ScreenAdaptation::seekNodeByName(
        ScreenAdaptation::seekNodeByName(m_layer, "effectSwitch"), "knob");
    float onX = knob->getPositionX();

    engine().tap(effects);
    EXPECT_TRUE(SoundManger::getInstance()->isEffectOn());

    // The drag ends 200 to the left of the switch. Its direction does not choose the state: the
    // same drag further down switches the effects on again.
    engine().drag(effects, effects + eng::Vec2(-200, 0));
    EXPECT_FALSE(SoundManger::getInstance()->isEffectOn());
    engine().stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(knob->getPositionX(), onX - ConfigureSound::kKnobOffTravel);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(m_layer, "sound_off")->isVisible());

    engine().drag(effects, effects + eng::Vec2(-200, 0));
    EXPECT_TRUE(SoundManger::getInstance()->isEffectOn());
}

TEST_F(ConfigureSoundTest, MusicSwitchResumesWhatPlayedAndOtherwiseStartsTheMenuMusic) {
    eng::Vec2 music = worldOf("bgmSwitch");
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Reduces the record to music starts and pauses, in order. Other events, a resume among them,
    // are left out.
    auto kinds = [audio] {
        std::vector<std::string> seen;
        for (const auto& event : audio->getEvents()) {
            if (event.kind == eng::AudioEngine::EventKind::MUSIC_PLAY)
                seen.push_back("play " + event.file);
            if (event.kind == eng::AudioEngine::EventKind::MUSIC_PAUSE) seen.push_back("pause");
        }
        return seen;
    };

    // Nothing has played in this run: switching on starts the menu music.
    audio->clearEvents();
    engine().drag(music, music + eng::Vec2(-200, 0));
    EXPECT_FALSE(SoundManger::getInstance()->isBackGroundMusicOn());
    // The fallback passed is true, so false proves that the setting was stored.
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("bgmON", true));
    engine().drag(music, music + eng::Vec2(-200, 0));
    EXPECT_TRUE(SoundManger::getInstance()->isBackGroundMusicOn());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"pause", "play main.mp3"}));

    // Now it has played: off and on again pauses and resumes it, without a new start.
    audio->clearEvents();
    engine().drag(music, music + eng::Vec2(-200, 0));
    engine().drag(music, music + eng::Vec2(-200, 0));
    EXPECT_TRUE(SoundManger::getInstance()->isBackGroundMusicOn());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"pause"}));
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(m_layer, "music_on")->isVisible());
}

TEST_F(ConfigureSoundTest, CloseRemovesTheLayerWithItsSound) {
    // Keeps the panel alive after it has left the scene, so that its parent can still be read.
    eng::RefPtr<ConfigureSound> layer(m_layer);
    eng::AudioEngine::getInstance()->clearEvents();
    engine().tap(worldOf("close"));
    EXPECT_EQ(layer->getParent(), nullptr);
    bool played = false;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        played = played || (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY &&
                            event.file == "switch_turnoff.mp3");
    }
    EXPECT_TRUE(played);
}
