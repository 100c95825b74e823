#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of a running node tree; its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng
