#pragma once

#include "engine/scene/Sprite.h"

// The three-star badge of a stage: three star sprites, the first `stars` lit ("star01.png"),
// the rest dark ("star02.png"), each anchored at (0, 0) at x = index x star width + 15,
// y = -50. Needs the "CopyStar" frames registered.
class CopyStar : public eng::Sprite {
public:
    // stars above 3 light all three.
    static CopyStar* create(unsigned stars);
    unsigned getStarNum() const { return m_starNum; }

    static constexpr const char* kSheet = "CopyStar.plist";

private:
    CopyStar() = default;
    bool initWithStars(unsigned stars);

    unsigned m_starNum = 0;
};
