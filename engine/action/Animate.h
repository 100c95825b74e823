#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/base/RefPtr.h"

namespace eng {

class SpriteFrame;

// Shows the frames of an animation on a sprite, each for the animation's delay per unit, as many
// passes as its loops (at least one). When the animation restores the original frame, stopping
// (at the end or earlier) puts back the frame the sprite had at the start.
class Animate : public ActionInterval {
public:
    // Null (logged) for a null animation.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return m_animation.get(); }
    // The frame index shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return m_currentFrame; }

protected:
    Animate() = default;

private:
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    int m_currentFrame = -1;
    unsigned m_loops = 1;
};

}  // namespace eng
