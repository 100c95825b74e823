#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Node;
namespace ui {
class Slider;
class Widget;
}  // namespace ui
}  // namespace eng

// The sound settings: a volume slider and an on/off switch for music and for effects.
class ConfigureSound : public eng::Layer {
public:
    static ConfigureSound* create();
    bool init() override;
    ~ConfigureSound() override;

    // How far left of its layout place a switch knob stands when the channel is off.
    static constexpr float kKnobOffTravel = 70.0f;

private:
    struct Switch {
        eng::ui::Widget* widget = nullptr;
        eng::Node* onPicture = nullptr;
        eng::Node* offPicture = nullptr;
        eng::Node* knob = nullptr;
        float knobOnX = 0.0f;
    };

    void bindSwitch(Switch& control, bool music);
    void showSwitch(Switch& control, bool on, float slideSec);
    void flipMusic();
    void flipEffect();

    Switch m_music;
    Switch m_effect;
};
