/*
 * Picks, loads and centres layout files, and finds nodes inside the loaded trees. The frame's
 * shape decides the file name, which createCsbNode passes to the loader.
 */
#include "game/app/ScreenAdaptation.h"

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/CSLoader.h"

#include <cstdint>

namespace ScreenAdaptation {

// Fractions of a pixel are dropped first. 1136 x 640 gives 11360 > 10240 and is wide; 960 x 640
// gives 9600 > 10240 and is not.
bool isWideFrame(const eng::Size& framePx) {
    auto width = static_cast<int64_t>(framePx.width);
    auto height = static_cast<int64_t>(framePx.height);
    return width * 10 > height * 16;
}

bool isWideScreen() {
    return isWideFrame(eng::Director::getInstance()->getFrameSize());
}

std::string layoutName(const std::string& name, bool adapt) {
    if (!adapt || !isWideScreen()) return name;
    std::string::size_type at = name.find(".csb");
    if (at == std::string::npos) return name;
    return name.substr(0, at) + "_1136" + name.substr(at);
}

// The caller must test for null before using the result.
eng::Node* createCsbNode(const std::string& name, bool adapt) {
    eng::Node* root = eng::CSLoader::createNode(layoutName(name, adapt));
    if (root == nullptr) return nullptr;
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    root->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);
    return root;
}

// With duplicate names a parent wins over its children and an earlier child over a later one. The
// start node itself can be the result.
eng::Node* seekNodeByName(eng::Node* node, const std::string& name) {
    if (node == nullptr) return nullptr;
    if (node->getName() == name) return node;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = seekNodeByName(child, name)) return found;
    }
    return nullptr;
}

eng::Node* seekNodeByTag(eng::Node* node, int tag) {
    if (node == nullptr) return nullptr;
    if (node->getTag() == tag) return node;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = seekNodeByTag(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace ScreenAdaptation
