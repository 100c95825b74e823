#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace eng {
class Node;
}

// Layout loading with the wide-screen variant, and search of a node tree by name or tag.
namespace ScreenAdaptation {

// True when a frame of framePx is wider than 16:10: width * 10 > height * 16 in whole pixels,
// so an exact 16:10 frame (1600 x 1000) is never taken for wide by rounding.
bool isWideFrame(const eng::Size& framePx);
// isWideFrame of the Director's frame.
bool isWideScreen();
// The layout file name to load: with adapt on a wide screen, "_1136" goes in front of the
// first ".csb" ("GameStart.csb" -> "GameStart_1136.csb"); otherwise name as given.
std::string layoutName(const std::string& name, bool adapt);
// Loads the layout, anchors it at its centre and puts it in the middle of the visible area.
// Null (with a log line from the loader) when the file is missing or malformed.
eng::Node* createCsbNode(const std::string& name, bool adapt);
// Depth-first, pre-order search of node and its descendants; null for a null node or none.
eng::Node* seekNodeByName(eng::Node* node, const std::string& name);
eng::Node* seekNodeByTag(eng::Node* node, int tag);

}  // namespace ScreenAdaptation
