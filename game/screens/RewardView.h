#pragma once

#include "game/screens/StandInPopup.h"

#include <vector>

// The popup that lists what the player just received. Until its icons are part of the game it
// lists each reward as a line of text ("100 gold") and closes with its "close" button. The
// caller adds rewards with setReward, lays them out with setRewardPostion and adds the view to
// the running scene.
class RewardView : public StandInPopup {
public:
    // One reward: its type (0 gold, 1 energy prop, 2 refresh prop, 3 mushroom prop,
    // 4 diamonds, 5 fairy with the fairy id as amount) and amount.
    struct Reward {
        int type;
        int amount;
    };

    static RewardView* create();
    bool init() override;

    // Adds one reward, after those added before.
    void setReward(int type, int amount);
    // Shows the rewards added so far, in their order.
    void setRewardPostion();

    const std::vector<Reward>& getRewards() const { return m_rewards; }

private:
    std::vector<Reward> m_rewards;
};
