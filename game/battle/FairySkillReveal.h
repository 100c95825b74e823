#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <string>

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The full-screen picture played while a fairy's skill is released: a particle burst, a dark
// veil, the skill's title sliding in from the right, the colour's magic circle turning, the
// fairy (picture "%d.png" of 100000 + n) sliding in from the left and shaking, and a flash.
// It removes itself 1.4 s after the picture is built (0.1 s after creation): 1.5 s in all.
// n is the fairy number (1 to 16); its colour is n mod 4 (0 red, 1 blue, 2 green, 3 yellow).
class FairySkillReveal : public eng::Layer {
public:
    // snapshot: a picture of the screen shown first, flipped vertically (the battle passes
    // none). mirrored flips the title (the arena opponent's reveal).
    static FairySkillReveal* create(eng::Sprite* snapshot, int fairyNumber, bool mirrored);
    // The reveal in a scene of its own; when it ends the empty scene stays for the caller to
    // replace (the engine keeps no stack of scenes to go back to).
    static eng::Scene* createScene(eng::Sprite* snapshot, int fairyNumber);
    // Takes the reveal off the screen.
    void popScene();

    // The particle file and circle picture of a fairy number's colour.
    static std::string particleFileFor(int fairyNumber);
    static std::string circlePictureFor(int fairyNumber);
    static std::string titlePictureFor(int fairyNumber);

    int getFairyNumber() const { return m_fairyNumber; }
    bool isBuilt() const { return m_built; }

private:
    FairySkillReveal() = default;
    bool initWithFairy(eng::Sprite* snapshot, int fairyNumber, bool mirrored);
    void loadUi();

    int m_fairyNumber = 0;
    bool m_mirrored = false;
    bool m_built = false;
};
