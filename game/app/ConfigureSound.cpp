/*
 * Builds the sound settings panel and ties its controls to SoundManger, which holds the real state
 * of both channels. init loads the pictures and the layout, drops the panel in, then finds
 * switches and sliders by name and gives them handlers. A switch flips its channel through
 * flipMusic or flipEffect and is redrawn from the manager's answer; a slider writes a volume and
 * redraws the switch only if the channel was off. The two Switch records keep plain pointers into
 * the layout, so they hold only while it stays a child of this layer.
 */
#include "game/app/ConfigureSound.h"

#include "engine/action/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/player/UserXmlEncryption.h"

#include <cmath>  // std::lround for slider percents

using eng::ui::Widget;

ConfigureSound* ConfigureSound::create() {
    auto* layer = new ConfigureSound();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Undoes the loading at the top of init. That loading comes before init's first failure return, so
// a layer that create() deletes early drops its pictures too.
ConfigureSound::~ConfigureSound() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("GameSet.plist");
    eng::TextureCache::getInstance()->removeTextureForKey("GameSet.png");
}

bool ConfigureSound::init() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameSet.plist", "GameSet.png");
    if (!eng::Layer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 80}), -1);
    // Claiming each touch keeps it from whatever is drawn beneath; the panel's own widgets are
    // drawn above this layer and so are asked first.
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        swallow, this);

    eng::Node* root = ScreenAdaptation::createCsbNode("GameSet.csb", false);
    if (root == nullptr) return true;
    addChild(root);
    root->setPositionY(640.0f);
    // The moves add up to -320, so the panel comes to rest at 320 after 0.9 seconds: 640, 320,
    // 420, 320, 370, 320. Changing one step shifts the resting place unless another makes up for
    // it.
    root->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.3f, eng::Vec2(0, -320)), eng::MoveBy::create(0.2f, eng::Vec2(0, 100)),
        eng::MoveBy::create(0.2f, eng::Vec2(0, -100)), eng::MoveBy::create(0.1f, eng::Vec2(0, 50)),
        eng::MoveBy::create(0.1f, eng::Vec2(0, -50)), nullptr));

    SoundManger* sound = SoundManger::getInstance();
    m_music.widget = dynamic_cast<Widget*>(ScreenAdaptation::seekNodeByName(root, "bgmSwitch"));
    m_effect.widget = dynamic_cast<Widget*>(ScreenAdaptation::seekNodeByName(root, "effectSwitch"));
    bindSwitch(m_music, true);
    bindSwitch(m_effect, false);

    struct SliderBinding {
        const char* name;
        bool music;
    };
    for (SliderBinding binding : {SliderBinding{"bgm", true}, SliderBinding{"effect", false}}) {
        auto* slider =
            dynamic_cast<eng::ui::Slider*>(ScreenAdaptation::seekNodeByName(root, binding.name));
        if (slider == nullptr) continue;
        if (eng::Node* bar = slider->getVirtualRenderer()) bar->setVisible(false);
        float volume = binding.music ? sound->getBackGroundMusicVolume() : sound->getEffectVolume();
        // Rounds instead of truncating, so a product just under a whole number doesn't lose a
        // percent; a volume of 0.5 shows as 50.
        slider->setPercent(static_cast<int>(std::lround(volume * 100.0f)));
        bool music = binding.music;
        slider->addEventListener([this, slider, music](eng::Ref*, eng::ui::Slider::EventType) {
            SoundManger* manager = SoundManger::getInstance();
            float value = static_cast<float>(slider->getPercent()) / 100.0f;
            // Must be read before the volume is set, since setting it can switch the channel on
            // and hide the change.
            bool wasOn = music ? manager->isBackGroundMusicOn() : manager->isEffectOn();
            if (music) {
                manager->setBackGroundMusic(value);
            } else {
                manager->setEffect(value);
            }
            // Raising a volume switched the channel on: its knob follows.
            if (!wasOn) showSwitch(music ? m_music : m_effect, true, 0.1f);
        });
    }

    if (auto* close = dynamic_cast<Widget*>(ScreenAdaptation::seekNodeByName(root, "close"))) {
        close->addTouchEventListener([this](eng::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            SoundManger::getInstance()->playEffect("switch_turnoff.mp3");
            removeFromParent();
        });
    }
    return true;
}

// Without a widget the record's other pointers stay null, and later showSwitch calls on it do
// nothing.
void ConfigureSound::bindSwitch(Switch& control, bool music) {
    if (control.widget == nullptr) return;
    control.onPicture =
        ScreenAdaptation::seekNodeByName(control.widget, music ? "music_on" : "sound_on");
    control.offPicture =
        ScreenAdaptation::seekNodeByName(control.widget, music ? "music_off" : "sound_off");
    control.knob = ScreenAdaptation::seekNodeByName(control.widget, "knob");
    // The layout places the knob at its "on" position, so this has to be taken before showSwitch
    // first moves it. A knob laid out at x 100 stands at 30 when off.
    if (control.knob != nullptr) control.knobOnX = control.knob->getPositionX();
    SoundManger* sound = SoundManger::getInstance();
    showSwitch(control, music ? sound->isBackGroundMusicOn() : sound->isEffectOn(), 0.0f);
    // The switch is slid: it flips when a touch that began on it is let go outside it.
    control.widget->addTouchEventListener([this, music](eng::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::CANCELED) return;
        SoundManger::getInstance()->playEffect("buttonClink.mp3");
        if (music) {
            flipMusic();
        } else {
            flipEffect();
        }
    });
}

void ConfigureSound::showSwitch(Switch& control, bool on, float slideSec) {
    if (control.onPicture != nullptr) control.onPicture->setVisible(on);
    if (control.offPicture != nullptr) control.offPicture->setVisible(!on);
    if (control.knob == nullptr) return;
    eng::Vec2 target(control.knobOnX - (on ? 0.0f : kKnobOffTravel), control.knob->getPositionY());
    // A slide still running would go on pulling the knob towards its old target. The target is
    // worked out from knobOnX, not from where the knob is now, so quick repeated flips don't make
    // it drift.
    control.knob->stopAllActions();
    if (slideSec <= 0.0f) {
        control.knob->setPosition(target);
    } else {
        control.knob->runAction(eng::MoveTo::create(slideSec, target));
    }
}

void ConfigureSound::flipMusic() {
    SoundManger* sound = SoundManger::getInstance();
    if (sound->isBackGroundMusicOn()) {
        sound->pauseBackGroundMusic();
    } else if (UserXmlEncryption::getUserDataBoolForKey("isPlayedBgm", false)) {
        sound->resumeBackGroundMusic();
    } else {
        // Music never started in this run: switch it on, then start the menu music.
        sound->resumeBackGroundMusic();
        sound->playBackGroundMusic(GameBgScene_Main);
    }
    // Asks the manager again instead of assuming the flip worked, so the picture shows the
    // channel's actual state.
    showSwitch(m_music, sound->isBackGroundMusicOn(), 0.01f);
}

void ConfigureSound::flipEffect() {
    SoundManger* sound = SoundManger::getInstance();
    if (sound->isEffectOn()) {
        sound->pauseEffect();
    } else {
        sound->resumeEffect();
    }
    showSwitch(m_effect, sound->isEffectOn(), 0.01f);
}
