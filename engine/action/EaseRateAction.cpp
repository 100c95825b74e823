/*
 * Stores the rate only once the inner action is accepted.
 */
#include "engine/action/EaseRateAction.h"

namespace eng {

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    m_rate = rate;
    return true;
}

}  // namespace eng
