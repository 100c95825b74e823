#pragma once

#include <string>

namespace eng {
class Node;
class Animate;
}  // namespace eng

// Small helpers the selection screens share.
namespace ModesCommon {
// A toast of text-table entry id (value 0: none) on the running scene, over everything.
void showToast(int id, int value);
// The running scene's child popup node at z-order, or nothing without a running scene.
void addToRunningScene(eng::Node* node, int zOrder, const std::string& name = "");
// A frame animation of the frames format % n for n in [first, last] that exist, delaySec each;
// null when none exists.
eng::Animate* frameAnimation(const char* format, int first, int last, float delaySec);
// True when the screen is wider than 1.6:1.
bool isWide();
}  // namespace ModesCommon
