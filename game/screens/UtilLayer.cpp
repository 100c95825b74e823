/*
 * Reads and writes the sign-in day count in the player store, with no cached copy here.
 */
#include "game/screens/UtilLayer.h"

#include "game/player/UserXmlEncryption.h"

int UtilLayer::getLoadingDate() {
    return UserXmlEncryption::getUserDataIntegerForKey("LoadingDate", 0);
}

void UtilLayer::setLoadingDate(int days) {
    UserXmlEncryption::setUserDataIntegerForKey("LoadingDate", days);
}
