#pragma once

#include "engine/core/Event.h"  // handlers read the event they are given
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"  // handlers read the touch they are given

#include <functional>
#include <vector>

namespace eng {

// Single-touch listener. onTouchBegan returning true claims the touch: the listener then gets
// its moved, ended and cancelled calls. A swallowing listener that claimed a touch hides it from
// every listener behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // True while the listener holds a claim on touch.
    bool hasClaimed(const Touch* touch) const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool m_swallowTouches = false;
    std::vector<Touch*> m_claimedTouches;
};

}  // namespace eng
