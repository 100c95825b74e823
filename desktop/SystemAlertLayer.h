#pragma once

#include "engine/scene/Layer.h"

#include <string>

// The desktop's system alert: a modal layer over the whole screen with a title, a message and
// an "OK" button that closes it. Nothing under it can be touched while it is shown.
class SystemAlertLayer : public eng::Layer {
public:
    static SystemAlertLayer* create(const std::string& title, const std::string& message);
    // Adds an alert to the running scene above everything; false without a scene.
    static bool show(const std::string& title, const std::string& message);

    const std::string& getTitle() const { return m_title; }
    const std::string& getMessage() const { return m_message; }

private:
    SystemAlertLayer() = default;
    bool init(const std::string& title, const std::string& message);

    std::string m_title;
    std::string m_message;
};
