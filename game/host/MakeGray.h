#pragma once

#include <cstdint>
#include <string>

namespace eng {
class Sprite;
}

// Greyscale copies of sprite frames, for disabled buttons, locked items and spent cells.
class MakeGray {
public:
    // A new sprite with a texture of its own: the frame of that name from the sprite-frame
    // cache drawn at its own size and turned grey pixel by pixel (greyPixel). nullptr, with a
    // log line naming the frame, when the cache has no such frame or it cannot be drawn;
    // callers then go without the copy.
    static eng::Sprite* createSprite(const std::string& frameName);

    // g = (0.3 x blue + 0.6 x green) + 0.1 x red, truncated, into red, green and blue of one
    // RGBA pixel (red first); alpha stays as it is.
    static void greyPixel(uint8_t* rgba);
};
