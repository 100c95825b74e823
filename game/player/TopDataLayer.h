#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>
#include <string>

namespace eng {
class Ref;
namespace ui {
class ListView;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace eng

// The strip of player status on top of the menu scene (its child "topData"): portrait, name,
// level and experience, VIP level and progress, gold, diamonds and energy, and the side buttons
// that open the sign-in, task, lottery, achievement, shop, VIP and profile screens. Every value
// shown is read from the player store; the bar keeps only its two timers and its count of
// free-gold rewards.
//
// Two keyed schedules run inside it, each once a second:
// - "updatePowerTime", the energy countdown: one point of energy every 360 s while the energy
//   is below its maximum; it stops itself once the energy is full (docs/top-bar.md gives the
//   rule for the countdown's first value);
// - "updateCountDownRewardGold", the 300 s wait after a free-gold reward given without an
//   advertisement (100 gold, up to ten times a day).
// Construction observes "refreshUserHead", "topDataRefreshGoldAndDiamond" and "AdGoldReward"
// and registers "TopData.plist"; destruction removes the observers, the sheet, the texture
// "TopData.png" and every schedule. Popups opened from the bar go on the running scene.
class TopDataLayer : public eng::Layer {
public:
    static constexpr const char* kPowerStepKey = "updatePowerTime";
    static constexpr const char* kGoldStepKey = "updateCountDownRewardGold";
    static constexpr int kSecondsPerPoint = 360;
    static constexpr int kGoldWaitSec = 300;
    static constexpr int kGoldPerReward = 100;
    static constexpr int kRewardsPerDay = 10;

    // Null when the layer cannot be initialised. A missing layout still gives a bar (an empty
    // one, logged), so the menu always builds.
    static TopDataLayer* create();
    ~TopDataLayer() override;
    bool init() override;

    // Builds the screen: the layout, the values, the buttons and the energy countdown.
    void start();

    // Shows or hides the side buttons; "gameCenterRank" is hidden either way. The first show
    // adds the buttons' decorations 0.1 s later.
    void setTwoBtnIsShow(bool show);
    // What setTwoBtnIsShow was last called with (false before the first call).
    bool isTwoBtnShown() const { return m_twoBtnShown; }

    // Shows a new player name, scaled down to 112 units when wider.
    void setUserName(const std::string& name);
    // Re-read from the store and shown again.
    void refreshLevel();
    void refreshVip();
    void refreshGold(eng::Ref* sender);
    // value: an eng::Integer holding a portrait id; anything else is ignored.
    void refreshHead(eng::Ref* value);

    // Grants one free-gold reward: 100 gold, one fewer left today. Ignored when none is left.
    void getGoldRewardCallback(eng::Ref* sender);
    // The energy countdown step and the free-gold wait step (their schedules' call-backs).
    void updatePowerTime(float dtSec);
    void updateCountDownRewardGold(float dtSec);
    // Prepares the side list and the free-gold button.
    void setNeedShowButton(eng::Ref* sender);

    // Side-button decorations.
    void hideActionImage();
    void doAction(float dtSec);
    // Star twinkles on node, and alternating with it on second when given.
    void DoStarAntion(eng::Node* node, eng::Node* second, float pause);

    // Stores the duration of the battle that just ended ("lastGameTime").
    static void setGameTime(int seconds);

    // The energy countdown's first value for a bar built at nowSec, always 1..360: the seconds
    // until the bar's next point of energy, counted as the countdown shows them (the point
    // comes with the step that shows 1). A countdown left running by the previous bar
    // (firstCountDown false, savedCountDown 1..360) carries on past the battle that lay in
    // between (lastGameTimeSec); otherwise the countdown follows the store's energy growth from
    // powerTimeSec. Details and examples in docs/top-bar.md.
    static int firstPowerCountDown(bool firstCountDown, int64_t nowSec, int64_t powerTimeSec,
                                   int savedCountDown, int lastGameTimeSec);
    // A countdown as the bar shows it: "59", "1:00", "2:05", "10:00".
    static std::string formatCountDown(int seconds);

    int getPowerCountDown() const { return m_powerCountDown; }
    int getGoldCountDown() const { return m_goldCountDown; }
    int getRewardNumber() const { return m_rewardNumber; }
    // The layout root ("topData"), or null when it could not be loaded.
    eng::Node* getRootNode() const { return m_root; }

private:
    TopDataLayer();

    // The bar's own counters and times from the store: a stored text that is not a decimal
    // number (an entry that cannot be decoded) reads as defaultValue, with a log line.
    static int64_t readStoredNumber(const char* key, int64_t defaultValue);

    void buildSideButtons();
    void buildPlayer();
    void buildVip();
    void buildShopButtons();
    void startPowerCountDown();
    void onRechargeClicked();
    void showVip(bool moveLabel);
    void showPower(int power, int maximum);
    void removeGoldCountDownLabel();
    // Where a button's "sp" picture is, in the decoration node's space.
    eng::Vec2 decorationPlace(eng::Node* button) const;
    eng::Node* addDecoration(const std::string& frame, const eng::Vec2& place);

    eng::Node* m_root = nullptr;
    eng::Node* m_player = nullptr;
    eng::ui::Widget* m_gold = nullptr;
    eng::ui::Widget* m_diamond = nullptr;
    eng::ui::Widget* m_power = nullptr;
    eng::Node* m_actionTime = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_recharge = nullptr;
    eng::ui::TextBMFont* m_rewardNumberLabel = nullptr;
    // In the side list while a free-gold wait runs; null otherwise.
    eng::ui::TextBMFont* m_goldCountDownLabel = nullptr;
    eng::Node* m_batchNode = nullptr;

    int m_powerCountDown = 0;
    // "isFirstCountDown" as read at construction, then as the steps stored it.
    bool m_isFirstCountDown = true;
    int m_rewardNumber = kRewardsPerDay;
    int m_goldCountDown = 0;
    bool m_twoBtnShown = false;
};
