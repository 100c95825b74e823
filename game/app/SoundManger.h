#pragma once

#include <string>

// Background music for menus, battles and the gold miner.
enum GameBgScene {
    GameBgScene_Main = 0,      // "main.mp3"
    GameBgScene_Battle = 1,    // "battle.mp3"
    GameBgScene_GoldMine = 2,  // "goldmine.mp3" (any value other than 0 and 1)
};

// Music and sound effects with their volumes and on/off switches, kept in the player store
// ("bgm", "effect", "bgmON", "effectON", "isPlayedBgm"). Created on first use; it reads the
// store then. Raising a volume always switches that channel on.
class SoundManger {
public:
    static SoundManger* getInstance();
    // Tests start clean with this; the next getInstance() reads the store again.
    static void destroyInstance();

    // Plays name once when effects are on.
    void playEffect(const std::string& name);
    void stopEffect();

    // Starts the scene's music looping when music is on; remembers in "isPlayedBgm" whether
    // it did.
    void playBackGroundMusic(int scene);
    void pauseBackGroundMusic();
    void resumeBackGroundMusic();
    // Volume 0..1 (clamped); switches music on first when it is off.
    void setBackGroundMusic(float volume);

    void pauseEffect();
    void resumeEffect();
    // Volume 0..1 (clamped); switches effects on first when they are off.
    void setEffect(float volume);

    // Effects are loaded when first played; nothing to preload.
    void preloadSounds();

    float getBackGroundMusicVolume() const { return m_musicVolume; }
    float getEffectVolume() const { return m_effectVolume; }
    bool isBackGroundMusicOn() const { return m_isMusicOn; }
    bool isEffectOn() const { return m_isEffectOn; }

private:
    SoundManger();

    float m_musicVolume = 0.5f;
    float m_effectVolume = 0.5f;
    bool m_isMusicOn = true;
    bool m_isEffectOn = true;
};
