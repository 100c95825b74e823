/*
 * Collects rewards and turns them into one sentence. The text changes only in setRewardPostion, so
 * rewards added after it stay unseen until it is called again.
 */
#include "game/screens/RewardView.h"

#include "engine/base/Log.h"

namespace {

std::string describe(const RewardView::Reward& reward) {
    // Indexed by reward type, so the order must follow types 0 to 4 and the bound below must grow
    // with the list.
    static const char* const kNames[] = {"gold", "energy props", "refresh props", "mushroom props",
                                         "diamonds"};
    if (reward.type >= 0 && reward.type <= 4) {
        return std::to_string(reward.amount) + " " + kNames[reward.type];
    }
    if (reward.type == 5) return "fairy " + std::to_string(reward.amount);
    return "reward of type " + std::to_string(reward.type);
}

}  // namespace

RewardView* RewardView::create() {
    auto* popup = new RewardView();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RewardView::init() {
    return initStandIn("RewardView", "You received nothing");
}

// An unknown type is logged but still kept, and is later shown by its number.
void RewardView::setReward(int type, int amount) {
    if (type < 0 || type > 5) eng::log("RewardView: unknown reward type %d", type);
    m_rewards.push_back(Reward{type, amount});
}

// Rebuilds the whole text on each call: {0, 100} and {5, 3} give "You received 100 gold, fairy 3".
void RewardView::setRewardPostion() {
    std::string text;
    for (const Reward& reward : m_rewards) {
        text += text.empty() ? "You received " : ", ";
        text += describe(reward);
    }
    setDescription(text.empty() ? "You received nothing" : text);
}
