/*
 * Turns the progress of an interval action into frame changes on a sprite. create() stretches the
 * duration over all the passes, startWithTarget() remembers the sprite's frame and shows the first
 * one, and update() picks a frame from the progress. stop() may put the remembered frame back.
 */
#include "engine/action/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <cmath>  // std::floor for the frame a progress falls on

namespace eng {

namespace {
// Progress that lands on a frame boundary up to float rounding shows the next frame.
constexpr double kUnitEpsilon = 1e-5;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr) {
        log("Animate: null animation");
        return nullptr;
    }
    auto* animate = new Animate();
    animate->m_animation = animation;
    // A loop count of zero or below still plays one pass.
    animate->m_loops =
        animation->getLoops() > 1 ? static_cast<unsigned>(animation->getLoops()) : 1u;
    animate->initWithDuration(animation->getDuration() * static_cast<float>(animate->m_loops));
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the update(0) below sets a frame even on a restart.
    m_currentFrame = -1;
    m_originalFrame = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite == nullptr) {
        log("Animate: the target is not a sprite; no frames shown");
        return;
    }
    m_originalFrame = sprite->getSpriteFrame();
    // The first frame shows from the moment the animation starts.
    update(0.0f);
}

void Animate::stop() {
    // The sprite is fetched before the base stop() clears m_target; after it there would be
    // nothing to restore.
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (sprite != nullptr && m_animation->getRestoreOriginalFrame() && m_originalFrame) {
        sprite->setSpriteFrame(m_originalFrame.get());
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (sprite == nullptr || frames.empty()) return;
    std::size_t count = frames.size();
    // A unit is one frame of one pass: 4 frames and 2 loops give 8 units, so t = 0.625 falls on
    // unit 5, which is frame 1 of the second pass.
    std::size_t units = count * m_loops;
    std::size_t unit =
        t >= 1.0f ? units - 1
                  : static_cast<std::size_t>(std::floor(double(t) * double(units) + kUnitEpsilon));
    // The epsilon can lift a t just under 1 past the last unit.
    if (unit >= units) unit = units - 1;
    int frame = static_cast<int>(unit % count);
    if (frame == m_currentFrame) return;
    m_currentFrame = frame;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(frame)].get());
}

Animate* Animate::clone() const {
    return Animate::create(m_animation.get());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& source = m_animation->getFrames();
    for (auto it = source.rbegin(); it != source.rend(); ++it) frames.push_back(it->get());
    Animation* reversed =
        Animation::create(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

}  // namespace eng
