#pragma once

#include <string>

namespace gwserver {

// The house opponents that fill a fresh arena ladder. Their cards use the game's fairy
// numbering (fairy 100000 + 4 x (place - 1) + colour, colours 1..4 in slots 1..4) and grow
// stronger up the ladder: the lowest rank has level 1 with level-1 fairies, within reach of
// the board's automatic play; the top rank has level 50 with level-50 fairies.
class HouseOpponents {
public:
    static std::string name(int rank);
    // The arena card (JSON text) of the house opponent on rank of a ladder of count.
    static std::string card(int rank, int count);
};

}  // namespace gwserver
