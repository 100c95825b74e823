#pragma once

#include <array>
#include <string>

// The remote configuration. No web-server client is built into the game yet, so it holds what
// an empty configuration holds: no announcement, advertisements off, every data switch on. The
// fetched flag tells whether the configuration arrived in this run; submissions to the game
// server wait for it.
class VersionConfig {
public:
    struct Announcement {
        std::string title, context, times, sign;
    };
    // Data switches: 0 user data, 1 arena, 2 endless, 3 stages.
    static constexpr int kSwitchCount = 4;

    static VersionConfig* getInstance();
    static void destroyInstance();

    const Announcement& getAnnouncement() const { return m_announcement; }
    // What the configuration's announcement holds once it is read.
    void setAnnouncement(const Announcement& announcement) { m_announcement = announcement; }
    // The "needOpenAds" switch: rewarded advertisements instead of diamonds and waits.
    bool isNeedOpenAds() const { return m_needOpenAds; }
    void setNeedOpenAds(bool on) { m_needOpenAds = on; }
    // The module switches; each is on until a configuration turns it off.
    bool isOpenGoldMine() const { return m_openGoldMine; }
    bool isOpenDarkCave() const { return m_openDarkCave; }
    bool isOpenArena() const { return m_openArena; }
    bool isOpenChallengeBoss() const { return m_openChallengeBoss; }
    void setOpenGoldMine(bool on) { m_openGoldMine = on; }
    void setOpenDarkCave(bool on) { m_openDarkCave = on; }
    void setOpenArena(bool on) { m_openArena = on; }
    void setOpenChallengeBoss(bool on) { m_openChallengeBoss = on; }

    bool isFetched() const { return m_fetched; }
    void setFetched(bool fetched) { m_fetched = fetched; }
    // An unknown switch reads as off.
    bool isDataSwitchOn(int index) const;
    void setDataSwitch(int index, bool on);

private:
    VersionConfig() = default;
    Announcement m_announcement;
    bool m_needOpenAds = false;
    bool m_fetched = false;
    std::array<bool, kSwitchCount> m_switches{true, true, true, true};
    bool m_openGoldMine = true;
    bool m_openDarkCave = true;
    bool m_openArena = true;
    bool m_openChallengeBoss = true;
};
