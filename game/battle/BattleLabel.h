#pragma once

#include <string>

namespace eng {
class Label;
}  // namespace eng

// A battle number or text in a bitmap font ("gameFight2.fnt" ...). When the font cannot be
// read the text is drawn in the system font at fallbackSize, so a number is never lost.
eng::Label* createBattleLabel(const std::string& fntFile, const std::string& text,
                              float fallbackSize = 28.0f);
