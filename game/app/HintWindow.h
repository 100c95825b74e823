#pragma once

#include "game/app/CommonActionLayer.h"

#include <string>

// The confirmation prompt. Only the announcement (kind 11) is part of the game yet: it shows
// the remote configuration's announcement and closes on a touch.
class HintWindow : public CommonActionLayer {
public:
    static constexpr int kAnnouncement = 11;

    static HintWindow* create(int kind, int price, int a, int b);
    bool init(int kind);

    // Fills the announcement: the context is shown with six spaces in front of it.
    void setAnnouncementMessage(const std::string& title, const std::string& context,
                                const std::string& time, const std::string& sign);
    int getKind() const { return m_kind; }
    const std::string& getShownContext() const { return m_shownContext; }

private:
    int m_kind = 0;
    std::string m_shownContext;
};
