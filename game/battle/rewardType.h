#pragma once

// The kinds of stage reward, in the order the victory screen shows and credits them.
enum rewardType {
    rewardType_Exp = 0,
    rewardType_Gold = 1,
    rewardType_Diamond = 2,
    rewardType_Energy = 3,    // energy prop
    rewardType_Refresh = 4,   // refresh prop
    rewardType_Mushroom = 5,  // mushroom prop
    rewardType_Action = 6,    // action points
    rewardType_Fairy = 7,     // the amount is the fairy id
};
