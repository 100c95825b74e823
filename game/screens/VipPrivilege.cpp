/*
 * Builds the VIP popup and remembers where it was opened from.
 */
#include "game/screens/VipPrivilege.h"

#include "game/player/UserDataManager.h"

VipPrivilege* VipPrivilege::create(bool fromShop) {
    auto* popup = new VipPrivilege();
    if (!popup->init(fromShop)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// The VIP level is read once, here, so an open popup does not follow a later change.
bool VipPrivilege::init(bool fromShop) {
    m_fromShop = fromShop;
    return initStandIn("VipPrivilege", "VIP " + std::to_string(UserDataManager::getUserVipLevel()) +
                                           ": the VIP privileges open here soon");
}
