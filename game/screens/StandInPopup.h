#pragma once

#include "game/app/CommonActionLayer.h"

#include <string>

namespace eng {
class Label;
}

// The popup a side screen shows until the screen itself is part of the game: a panel that names
// the screen and says what it will hold, and a "close" button that closes it. Each stand-in
// screen derives from it, so callers create and add it exactly as they will the real screen.
class StandInPopup : public CommonActionLayer {
public:
    // The screen's name as the game calls it ("SignInToReward").
    const std::string& getScreenName() const { return m_screenName; }
    // The line shown under the name.
    const std::string& getDescription() const { return m_description; }

protected:
    // Builds the panel; false when the popup base cannot be built. Logs that the screen opened,
    // so a run's log shows which stand-in a player reached.
    bool initStandIn(const std::string& screenName, const std::string& description);
    // Replaces the line under the name (a stand-in that switches pages says which one shows).
    void setDescription(const std::string& description);

private:
    std::string m_screenName;
    std::string m_description;
    eng::Label* m_line = nullptr;
};
