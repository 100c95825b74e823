#pragma once

#include <functional>
#include <string>

namespace eng {
class Node;
class Ref;
}  // namespace eng

// What the victory and defeat screens share: the "GameOver" sheet (registered while any of
// them lives), and small operations on their "GameOver.csb" tree.
namespace GameOverLayout {

// The y of the reward icons and of the advice pictures.
constexpr float kRewardRowY = 195.0f;

void retainSheet();
void releaseSheet();
// Shows or hides the named node; a missing one is logged.
void show(eng::Node* root, const std::string& name, bool visible);
// Writes the score with "%0.0f" into the text "score".
void setScore(eng::Node* root, float score);
// Calls handler when the named button is clicked; a missing one is logged.
void onClick(eng::Node* root, const std::string& name, std::function<void(eng::Ref*)> handler);

}  // namespace GameOverLayout
