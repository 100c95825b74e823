#pragma once

#include "game/screens/StandInPopup.h"

// The shop popup. Its goods are not part of the game yet: the popup names the screen and the
// page shown, and closes. It opens on the props page; openers switch to the gold or the energy
// page right after creating it.
class ShopLayer : public StandInPopup {
public:
    // The pages, by their numbers.
    enum goodsType { goodsType_Gold = 0, goodsType_Prop = 1, goodsType_Energy = 2 };

    static ShopLayer* create();
    bool init() override;

    // Shows page goodsType (0 gold, 1 props, 2 energy); another number is logged and ignored.
    void changeItem(int goodsType);
    int getItem() const { return m_item; }

private:
    int m_item = goodsType_Prop;
};
