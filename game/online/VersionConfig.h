#pragma once

#include <string>

// The remote configuration. Nothing is fetched yet, so it holds what an empty configuration
// holds: no announcement, advertisements off.
class VersionConfig {
public:
    struct Announcement {
        std::string title, context, times, sign;
    };

    static VersionConfig* getInstance();
    static void destroyInstance();

    const Announcement& getAnnouncement() const { return m_announcement; }
    // What the configuration's announcement holds once it is read.
    void setAnnouncement(const Announcement& announcement) { m_announcement = announcement; }
    // The "needOpenAds" switch: rewarded advertisements instead of diamonds and waits.
    bool isNeedOpenAds() const { return m_needOpenAds; }
    void setNeedOpenAds(bool on) { m_needOpenAds = on; }

private:
    VersionConfig() = default;
    Announcement m_announcement;
    bool m_needOpenAds = false;
};
