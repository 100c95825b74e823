#pragma once

#include "game/screens/StandInPopup.h"

// The VIP privileges popup. The VIP pages and their daily gifts are not part of the game yet:
// the popup names the screen and the player's VIP level, and closes.
class VipPrivilege : public StandInPopup {
public:
    // fromShop: opened from the shop (true) or from the top bar (false).
    static VipPrivilege* create(bool fromShop);
    bool init(bool fromShop);

    bool isFromShop() const { return m_fromShop; }

private:
    bool m_fromShop = false;
};
