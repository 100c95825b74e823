/*
 * Creates autoreleased touch listeners, which live on only if something retains them, and looks up
 * claims by the touch's address, not its id.
 */
#include "engine/core/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(m_claimedTouches.begin(), m_claimedTouches.end(), touch) !=
           m_claimedTouches.end();
}

}  // namespace eng
