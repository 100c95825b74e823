#pragma once

// The inlined part of FlatTweens: the step of a tween whose running interval goes on, and the
// writes to a node's fields. Included by the action manager and by FlatTweens.cpp only.

#include "engine/action/ActionInterval.h"  // kTimeEpsilonSec, the tolerance both paths use
#include "engine/core/FlatTweens.h"
#include "engine/scene/Node.h"

namespace eng {

inline void FlatTweens::writePosition(Node* node, const Vec2& position) {
    node->m_position = position;
    node->m_transformDirty = true;
}

inline void FlatTweens::writeOpacity(Node* node, uint8_t opacity) {
    node->m_opacity = opacity;
}

inline void FlatTweens::writeScale(Node* node, float scaleX, float scaleY) {
    node->m_scaleX = scaleX;
    node->m_scaleY = scaleY;
    node->m_transformDirty = true;
}

inline void FlatTweens::writeRotation(Node* node, float degrees) {
    node->m_rotationDeg = degrees;
    node->m_transformDirty = true;
}

inline void FlatTweens::writeColor(Node* node, const Color3B& color) {
    node->m_color = color;
}

inline bool FlatTweens::step(int32_t slot, float dtSec) {
    Track& track = m_tracks[slot];
    if (track.hotOp == kNoHot) return stepTree(track, dtSec);
    // Composites keep no clock, so while the running interval does not reach its end a step of
    // the whole tree is this interval's step alone: the same sums, in the same order.
    double elapsed = track.hotElapsedSec + dtSec;
    double duration = track.hotDurationSec;
    if (elapsed + ActionInterval::kTimeEpsilonSec >= duration) return stepTree(track, dtSec);
    track.hotElapsedSec = elapsed;
    float t = static_cast<float>(elapsed / duration);
    const float* v = track.hotValues;
    switch (static_cast<Op::Kind>(track.hotKind)) {
        case Op::Kind::MoveTo:
        case Op::Kind::MoveBy:
            writePosition(track.target, Vec2(v[2], v[3]) + Vec2(v[4], v[5]) * t);
            return false;
        case Op::Kind::Fade: {
            // Opacities are not negative, so adding one half rounds to the nearest.
            float value = v[1] + v[2] * t;
            writeOpacity(track.target, static_cast<uint8_t>(value + 0.5f));
            return false;
        }
        default:
            applyOther(&m_ops[track.hotOp], track.target, t);
            return false;
    }
}

}  // namespace eng
