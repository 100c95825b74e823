#pragma once

#include <string>
#include <vector>

namespace eng {
class Animation;
class Sprite;
class SpriteFrame;
}  // namespace eng

// Pictures of the board by name: a picture file of that name, else a frame of that name from
// the sprite-frame cache (an atlas), so loose pictures and atlas frames are used the same way.
class BoardArt {
public:
    // The frame, or null (logged by the caches) when there is no such picture.
    static eng::SpriteFrame* getFrame(const std::string& name);
    // A sprite showing the frame; a missing picture gives a sprite without texture.
    static eng::Sprite* createSprite(const std::string& name);
    // Frame names first..last: formatBelow10 for numbers below 10, formatFrom10 for the rest
    // (each holds one %d).
    static std::vector<std::string> frameNames(const char* formatBelow10, const char* formatFrom10,
                                               int first, int last);
    // An animation of the frames found (missing ones are skipped), delaySec each, one pass.
    // Null when none was found.
    static eng::Animation* createAnimation(const std::vector<std::string>& names, float delaySec);
};
