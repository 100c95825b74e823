#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Label;
}

// The desktop's rewarded advertisement: a full-screen layer of the game's own art with a
// countdown of kSeconds of game time and a "close" button. It swallows every touch while it
// is shown. Watched to the end it closes itself and reports GoogleAdsCallback(kind, 1); closed
// early it reports (kind, 0). It reports at most once: when its scene goes away first (the
// game changed screens), it goes too and reports nothing, like a host that never answers.
class AdsStandInLayer : public eng::Layer {
public:
    static constexpr float kSeconds = 5.0f;
    static constexpr const char* kSheet = "host/HostAds.plist";

    static AdsStandInLayer* create(int kind);
    // Adds a stand-in for kind to the running scene, above everything; false without a scene.
    static bool show(int kind);

    int getKind() const { return m_kind; }
    float getRemainingSec() const { return m_remainingSec; }
    // What the close button does.
    void closeEarly();

private:
    AdsStandInLayer() = default;
    bool init(int kind);
    void tick(float dtSec);
    void finish(int succeed);
    void refreshCountdown();

    int m_kind = 0;
    float m_remainingSec = kSeconds;
    bool m_finished = false;
    eng::Label* m_countdown = nullptr;
};
