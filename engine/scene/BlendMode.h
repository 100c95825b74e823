#pragma once

namespace eng {

// How a picture is combined with what is below it.
enum class BlendMode {
    NORMAL,    // source over, straight alpha
    ADDITIVE,  // source times alpha added to the destination (glows, flashes)
};

}  // namespace eng
