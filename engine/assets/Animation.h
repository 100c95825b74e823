#pragma once

#include "engine/assets/SpriteFrame.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace eng {

// A list of sprite frames shown one after another, delayPerUnitSec each, loops times
// (loops < 0 or 0 means: the animation action repeats it as its owner decides; 1 once).
// restoreOriginalFrame: when the animation ends, the sprite gets back the frame it had.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnitSec,
                             int loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    void addSpriteFrame(SpriteFrame* frame);
    float getDelayPerUnit() const { return m_delayPerUnitSec; }
    void setDelayPerUnit(float delaySec) { m_delayPerUnitSec = delaySec; }
    int getLoops() const { return m_loops; }
    void setLoops(int loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    // One pass over the frames: frame count * delay per unit.
    float getDuration() const { return m_delayPerUnitSec * static_cast<float>(m_frames.size()); }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnitSec = 0.0f;
    int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace eng
