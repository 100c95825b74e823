#pragma once

// The inlined part of FlatTweens: the frame's loop, which steps a move or a fade that goes on in
// place, and the writes to a node's fields. Included by the action manager and by
// FlatTweens.cpp only.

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

template <typename Handoff_>
inline void FlatTweens::stepFrame(float dtSec, Handoff_&& handoff) {
    // Nothing is inserted into the array while it is stepped (see beginFrame), so the pointer
    // and the count hold however the hand-offs change the tracks.
    Track* tracks = m_tracks.data();
    const std::size_t count = m_tracks.size();
    const double dt = dtSec;
    for (std::size_t i = 0; i < count; ++i) {
        Track& track = tracks[i];
        if (track.mode <= Mode::Fade) {
            // Composites keep no clock, so while the running interval does not reach its end a
            // step of the whole tree is this interval's step alone: the same sums, in the same
            // order.
            double elapsed = track.elapsedSec + dt;
            double duration = track.durationSec;
            if (elapsed + ActionInterval::kTimeEpsilonSec < duration) {
                track.elapsedSec = elapsed;
                float t = static_cast<float>(elapsed / duration);
                const float* v = track.v;
                if (track.mode == Mode::Move) {
                    writePosition(track.target, Vec2(v[0], v[1]) + Vec2(v[2], v[3]) * t);
                } else {
                    // Opacities are not negative, so adding one half rounds to the nearest.
                    float value = v[0] + v[1] * t;
                    writeOpacity(track.target, static_cast<uint8_t>(value + 0.5f));
                }
                continue;
            }
        }
        Handoff what = Handoff::Step;
        if (track.mode != Mode::Object) {
            if (!stepSlow(i, dtSec)) continue;
            what = Handoff::Ended;
        }
        const TrackInfo& info = m_infos[i];
        handoff(info.id, info.action, track.target, what);
    }
}

}  // namespace eng
