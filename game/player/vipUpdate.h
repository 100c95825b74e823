#pragma once

// One row of the VIP table "vipUpdate.json"; all zero for a missing VIP level.
struct vipUpdate {
    int Vip_Level = 0;
    // VIP experience needed to reach this level from the one below.
    int Vip_Exp = 0;
    // Extra maximum energy.
    int VIP_Action = 0;
    // Extra daily tries and spins.
    int VIP_ArenaNum = 0;
    int VIP_TurntableNum = 0;
    int VIP_EndlessNum = 0;
    int VIP_GoldmineNum = 0;
    // The daily VIP gift: gold, prop kind (1 energy, 2 refresh, 3 mushroom) and count.
    int VIP_GIftGold = 0;
    int VIP_PropType = 0;
    int VIP_PropNum = 0;
    // Free revivals per day.
    int VIP_Revive = 0;
    int VIP_Advertising = 0;
};
