#pragma once

#include <string>

// The player document: the JSON text that stands for the player's saved progress on the game
// server.
class JsonReadAndWrite {
public:
    // Builds the document from the player store: profile, currencies, props, fairy levels,
    // then stars and boss scores per stage (normal, mineral under stage + 200) up to the first
    // stage with neither, then the endless score, counters and the sign-in keys.
    static std::string getUserCommitData();
};
