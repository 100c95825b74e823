/*
 * Builds a frame list with its timing; null frames are dropped on the way in, so they add nothing
 * to the duration, which is computed from the stored frame count.
 */
#include "engine/assets/Animation.h"

namespace eng {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnitSec,
                             int loops) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->m_delayPerUnitSec = delayPerUnitSec;
    animation->m_loops = loops;
    animation->autorelease();
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) m_frames.emplace_back(frame);
}

}  // namespace eng
