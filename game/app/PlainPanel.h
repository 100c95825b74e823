#pragma once

#include <string>

namespace eng {
class Node;
}

// Fills a screen that has no art of its own yet: a full-screen backdrop, a title and a line
// of text, so the player sees where they are.
namespace PlainPanel {

void fill(eng::Node* screen, const std::string& title, const std::string& text);

}  // namespace PlainPanel
