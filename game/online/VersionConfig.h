#pragma once

#include <string>

// The remote configuration. Nothing is fetched yet, so it holds what an empty configuration
// holds: no announcement.
class VersionConfig {
public:
    struct Announcement {
        std::string title, context, times, sign;
    };

    static VersionConfig* getInstance();
    static void destroyInstance();

    const Announcement& getAnnouncement() const { return m_announcement; }

private:
    VersionConfig() = default;
    Announcement m_announcement;
};
