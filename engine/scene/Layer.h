#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A full-screen grouping node; its content size is the design size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace eng
