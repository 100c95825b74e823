/*
 * A fade whose end opacity is fixed at 255, so a copy needs just the duration.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace eng {

FadeIn* FadeIn::create(float durationSec) {
    auto* action = new FadeIn();
    action->initWithDuration(durationSec, 255);
    action->m_stepKind = StepKind::Fade;
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(m_durationSec);
}

// Fades to 0, not back to the opacity found at the start.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_durationSec);
}

}  // namespace eng
