#pragma once

// One row of the player level table "playerUpdate.json"; all zero for a missing level.
struct playerUpdateData {
    int Player_Level = 0;
    // Experience needed to leave this level.
    int Player_Exp = 0;
    // The player's hit points in battle at this level.
    int Player_Hp = 0;
    // Maximum energy at this level.
    int Player_Action = 0;
    // The highest fairy level upgrades may reach at this player level.
    int Player_FairyLevel = 0;
};
