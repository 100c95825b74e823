/*
 * A fade whose end opacity is fixed at 0, with starting and updating inherited from FadeTo.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace eng {

FadeOut* FadeOut::create(float durationSec) {
    auto* action = new FadeOut();
    action->initWithDuration(durationSec, 0);
    action->m_stepKind = StepKind::Fade;
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(m_durationSec);
}

// Fades to the full 255 even if the target started at 100.
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_durationSec);
}

}  // namespace eng
