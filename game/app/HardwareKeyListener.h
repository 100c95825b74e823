#pragma once

namespace eng {
class Node;
}

// The back, backspace and enter keys hand the decision to leave the game to the host.
namespace HardwareKeyListener {

// Attaches the listener to node (it lives as long as the node).
void install(eng::Node* node);

}  // namespace HardwareKeyListener
