#pragma once

#include "game/board/GemTypes.h"

#include <string>

struct GemState;

// The text form of a gem used by the board probe and by board fixtures: "." for an empty
// slot, else a type letter (H 0 hypercube, B 1, G 2, Y 3, R 4, O 5 gold, M 6 mysterious,
// W 7 wood, S 8 stone, V 9 virus, I 10 ice) and an optional modifier mark ("*" explosive,
// "=" row/column). "H" always carries the hypercube modifier.
class BoardText {
public:
    // False for a token that is none of the above. empty is set for ".".
    static bool parseToken(const std::string& token, bool& empty, ELE_TYPE& type,
                           GemCellModifier& modifier);
    // The token of a gem; "." for null.
    static std::string token(const GemState* gem);
    // A token that may also carry, after its modifier mark, "!" (the gem has the virus; the
    // letter is its type before the virus) and then "~" (its slot has ice). Bare V and I
    // and marks on "." are refused with the reason; a refused token sets reason.
    static bool parseMarkedToken(const std::string& token, bool& empty, ELE_TYPE& type,
                                 GemCellModifier& modifier, bool& virus, bool& ice,
                                 std::string& reason);
    // The token of a gem with those marks: an infected gem shows its type before the virus.
    static std::string markedToken(const GemState* gem, bool ice);
    // The letter of a gem type ("?" for a type outside the table).
    static std::string typeLetter(ELE_TYPE type);
};
