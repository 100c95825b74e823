#pragma once

#include "game/app/CommonActionLayer.h"
#include "game/battle/rewardType.h"

#include <map>
#include <string>

namespace eng {
class Node;
class Ref;
}  // namespace eng

class GameScene;

// One stage's row of "copyReward.json"; every amount 0 when absent.
struct CopyRewardRecord {
    int exp = 0;
    int gold = 0;
    int diamond = 0;
    int energy = 0;
    int refresh = 0;
    int mushroom = 0;
    int action = 0;
    int fairy = 0;
};

// The victory screen: stars, score and the stage's rewards, each credited when the screen
// opens, with "next" back to the menu and "sharedOrRelive" for an extra diamond from a
// rewarded advertisement. Shown by the battle scene as its child "gameOver"; the scene it
// belongs to is the running scene when it is created, whose stage record is not yet updated.
class WinLayer : public CommonActionLayer {
public:
    static WinLayer* create(int stars, float score);
    bool init(int stars, float score);

    // Reads the stage's rewards (the map rewardType -> amount, 7: the fairy id).
    void loadCopyReward();
    // Builds the screen and credits the rewards.
    void start();
    // "AdGetDiamond": the advertisement was watched; one diamond, once per screen.
    void getDiamond(eng::Ref* sender);
    void nextCallback(eng::Ref* sender);
    void sharedCallback(eng::Ref* sender);

    int getStarNum() const { return m_starNum; }
    float getScore() const { return m_score; }
    const std::map<int, int>& getRewards() const { return m_rewards; }

    // Finds the first row of stage copyId in the text of "copyReward.json". False with a
    // reason when the text is not an array of objects with integer members; true with found
    // false when no row names the stage.
    static bool parseCopyReward(const std::string& text, int copyId, CopyRewardRecord& record,
                                bool& found, std::string& reason);
    // The rewards a win pays: first is the stage's first clear, stageOneWon whether stage 1
    // has a star, experience what the battle credits, fairyOwned whether the player has the
    // record's fairy.
    static std::map<int, int> rewardsFor(const CopyRewardRecord& record, bool first,
                                         bool stageOneWon, bool mineral, bool fairyOwned,
                                         int experience);

    static constexpr const char* kRewardFile = "copyReward.json";
    static constexpr int kToastOffline = 10035;

private:
    WinLayer() = default;
    ~WinLayer() override;
    void showRewards();
    void creditRewards();
    void layoutButtons();

    int m_starNum = 0;
    float m_score = 0.0f;
    int m_copyId = 0;
    bool m_isMineral = false;
    bool m_isArena = false;
    bool m_isBoss = false;
    std::map<int, int> m_rewards;
    eng::Node* m_rootNode = nullptr;  // a child
    bool m_diamondPaid = false;
    bool m_leaving = false;
};
