#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

// The base of every popup: it dims the scene it is shown in, blocks touches to what lies
// under it, and pops in with a bounce. A derived popup calls CommonActionLayer::init() first,
// adds its content after, and closes itself with removeColorLayerAndSelf().
class CommonActionLayer : public eng::Layer {
public:
    bool init() override;
    // The first time the popup enters a scene, a dimming layer goes on that scene just under
    // the popup (at the z-order of the scene's child that holds it).
    void onEnter() override;

    // Closes the popup: removes the topmost dimming layer of its scene, then itself.
    virtual void removeColorLayerAndSelf();
    // The pop-in: from 10 % to 95 % (moved down by 5 % of its height) or, after
    // setScaleSize(false), to exactly full size. The popup's own buttons answer once it ends.
    virtual void DoAction();

    // Callers pass false just before creating a popup that must open at exactly full size.
    static void setScaleSize(bool scale) { m_IsScaleSize = scale; }
    static bool isScaleSize() { return m_IsScaleSize; }

    // The names the dimming layers take in the scene, lowest first.
    static constexpr const char* kDimmingNames[4] = {"m_Layercolor1", "m_Layercolor2",
                                                     "m_Layercolor3", "m_Layercolor4"};

protected:
    static bool m_IsScaleSize;

private:
    void addDimmingLayer();
    void endPopIn();

    eng::RefPtr<eng::Layer> m_blockingLayer;
    eng::RefPtr<eng::EventListenerTouchOneByOne> m_blockingListener;
    bool m_dimmed = false;
};
