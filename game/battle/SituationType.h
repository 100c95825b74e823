#pragma once

// What a monster is doing, as far as walking and attacking are concerned.
enum SituationType : int {
    SITUATION_FREE = 0,      // walking or waiting; may walk
    SITUATION_HELD = 1,      // frozen by a fairy: must not walk or attack
    SITUATION_AT_END = 2,    // standing at its end position, attacking the wall
    SITUATION_SKILL = 3,     // busy with a monster skill launched through the layer
    SITUATION_SUMMONED = 5,  // made by a monster skill, not by the stage's waves
};
