#pragma once

#include "game/app/CommonActionLayer.h"

#include <string>

// The confirmation prompt. Only the announcement (kind 11) is part of the game yet: it shows
// the remote configuration's announcement and closes on a touch.
class HintWindow : public CommonActionLayer {
public:
    // The prompt kinds, by their numbers; only the announcement is shown by this build.
    enum CountDownType {
        CountDownType_Announcement = 11,
    };

    // price in diamonds, the prompt picture number and the z-order of a screen opened by
    // confirm; the announcement takes (0, CountDownType_Announcement, 0, 0).
    static HintWindow* create(int price, CountDownType kind, int picture, int zOrder);
    bool init(CountDownType kind);

    // Fills the announcement: the context is shown with six spaces in front of it.
    void setAnnouncementMessage(const std::string& title, const std::string& context,
                                const std::string& time, const std::string& sign);
    CountDownType getKind() const { return m_kind; }
    const std::string& getShownContext() const { return m_shownContext; }

private:
    CountDownType m_kind = CountDownType_Announcement;
    std::string m_shownContext;
};
