/*
 * Keeps the volumes and switches of music and effects in memory, passes them to the audio engine
 * and writes changes to the player store. Music control runs through two methods that call each
 * other, and the music switch decides which of them goes on. The stored "isPlayedBgm" tells a
 * later volume change whether to resume a track or to start one.
 */
#include "game/app/SoundManger.h"

#include "engine/audio/AudioEngine.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>

namespace {

SoundManger* s_instance = nullptr;

const char* musicFor(int scene) {
    if (scene == GameBgScene_Main) return "main.mp3";
    if (scene == GameBgScene_Battle) return "battle.mp3";
    return "goldmine.mp3";
}

// Volumes from the store or a slider are kept within 0..1.
float clampVolume(double volume) {
    // Clamping comes before narrowing, so 1.7 becomes 1 and -0.2 becomes 0.
    return static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

}  // namespace

SoundManger* SoundManger::getInstance() {
    if (s_instance == nullptr) s_instance = new SoundManger();
    return s_instance;
}

void SoundManger::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SoundManger::SoundManger()
    : m_musicVolume(clampVolume(UserXmlEncryption::getUserDataDoubleForKey("bgm", 0.5))),
      m_effectVolume(clampVolume(UserXmlEncryption::getUserDataDoubleForKey("effect", 0.5))),
      m_isMusicOn(UserXmlEncryption::getUserDataBoolForKey("bgmON", true)),
      m_isEffectOn(UserXmlEncryption::getUserDataBoolForKey("effectON", true)) {
    // Effects play at the player's chosen volume from the first one on, not only after the
    // slider was moved in this run.
    eng::AudioEngine::getInstance()->setEffectsVolume(m_effectVolume);
}

void SoundManger::playEffect(const std::string& name) {
    if (!m_isEffectOn) return;
    eng::AudioEngine::getInstance()->playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void SoundManger::stopEffect() {
    eng::AudioEngine::getInstance()->stopAllEffects();
}

// The call to setBackGroundMusic returns without calling back here, because the switch is already
// on in this branch.
void SoundManger::playBackGroundMusic(int scene) {
    if (m_isMusicOn) {
        setBackGroundMusic(m_musicVolume);
        eng::AudioEngine::getInstance()->playBackgroundMusic(musicFor(scene), true);
        UserXmlEncryption::setUserDataBoolForKey("isPlayedBgm", true);
    } else {
        UserXmlEncryption::setUserDataBoolForKey("isPlayedBgm", false);
    }
    UserXmlEncryption::setUserDataBoolForKey("bgmON", m_isMusicOn);
}

// The volume is stored as it stands, not as 0, so the player's level survives the pause.
void SoundManger::pauseBackGroundMusic() {
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    UserXmlEncryption::setUserDataDoubleForKey("bgm", m_musicVolume);
    m_isMusicOn = false;
    UserXmlEncryption::setUserDataBoolForKey("bgmON", false);
}

void SoundManger::resumeBackGroundMusic() {
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    m_isMusicOn = true;
    UserXmlEncryption::setUserDataBoolForKey("bgmON", true);
}

// The new volume is kept first, since starting the music below plays it at m_musicVolume.
void SoundManger::setBackGroundMusic(float volume) {
    m_musicVolume = clampVolume(volume);
    if (!m_isMusicOn) {
        if (UserXmlEncryption::getUserDataBoolForKey("isPlayedBgm", false)) {
            resumeBackGroundMusic();
        } else {
            // The switch must go on before the call: playBackGroundMusic would otherwise take its
            // off branch, start nothing and store "bgmON" as false.
            m_isMusicOn = true;
            playBackGroundMusic(GameBgScene_Main);
        }
    }
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(m_musicVolume);
    UserXmlEncryption::setUserDataDoubleForKey("bgm", m_musicVolume);
}

void SoundManger::pauseEffect() {
    eng::AudioEngine::getInstance()->pauseAllEffects();
    UserXmlEncryption::setUserDataDoubleForKey("effect", m_effectVolume);
    m_isEffectOn = false;
    UserXmlEncryption::setUserDataBoolForKey("effectON", false);
}

void SoundManger::resumeEffect() {
    eng::AudioEngine::getInstance()->resumeAllEffects();
    m_isEffectOn = true;
    UserXmlEncryption::setUserDataBoolForKey("effectON", true);
}

// Unlike music, effects have no track to restart, so switching them on is a plain resume.
void SoundManger::setEffect(float volume) {
    m_effectVolume = clampVolume(volume);
    if (!m_isEffectOn) resumeEffect();
    eng::AudioEngine::getInstance()->setEffectsVolume(m_effectVolume);
    UserXmlEncryption::setUserDataDoubleForKey("effect", m_effectVolume);
}

void SoundManger::preloadSounds() {}
