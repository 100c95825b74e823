#pragma once

#include "game/app/CommonActionLayer.h"

#include <string>

namespace eng {
class Node;
class Ref;
}  // namespace eng

// The confirmation prompt: a popup with a message picture and the buttons "confirm" and
// "cancel". Confirm pays the price in diamonds, then carries out the action of the kind (post
// a notification, ask for a rewarded advertisement, open the shop on a page, reset the stage
// records); cancel only closes. Kind 11 shows the remote configuration's announcement and
// closes on either button. Screens opened by confirm go on the running scene, at the prompt's
// z-order, and stay after the prompt closes.
class HintWindow : public CommonActionLayer {
public:
    enum CountDownType {
        CountDownType_CountDown = 1,       // skip a countdown: "AdCountDownDark" or advertisement 4
        CountDownType_FreeGold = 3,        // skip the free-gold wait: "AdGoldReward"
        CountDownType_NoDiamond = 6,       // too few diamonds: informs only
        CountDownType_NoGold = 7,          // too little gold: the shop's gold page
        CountDownType_NoEnergy = 8,        // too little energy: the shop's energy page
        CountDownType_Update = 9,          // a new version is available: informs only
        CountDownType_ResetCopy = 10,      // resets the stars of stages 1 to 200
        CountDownType_Announcement = 11,   // the announcement: closes only
        CountDownType_ChallengeBoss = 12,  // skip the boss countdown: "CleanChallengeBossTime"
                                           // or advertisement 6
    };

    // The message pictures the prompts are created with.
    static constexpr int kPictureNoEnergy = 10009;
    static constexpr int kPictureNoGold = 10010;
    static constexpr int kPictureNoDiamond = 10011;
    static constexpr int kPictureSkipForAds = 10020;
    static constexpr int kPictureSkipForDiamonds = 10021;
    static constexpr int kPictureResetCopy = 10038;
    static constexpr int kPictureUpdate = 10039;

    // price in diamonds (0 or less pays nothing), the message picture number and the z-order at
    // which a screen opened by confirm is added to the running scene. A skip prompt (picture
    // 10021) made while advertisements are on costs nothing and shows picture 10020. The caller
    // adds the popup to the running scene. nullptr when the popup cannot be built.
    static HintWindow* create(int price, CountDownType kind, int picture, int zOrder);
    ~HintWindow() override;

    // Fills the announcement (kind 11): the context is shown with six spaces in front of it.
    void setAnnouncementMessage(const std::string& title, const std::string& context,
                                const std::string& time, const std::string& sign);

    // The button handlers.
    void ConfirmCallback(eng::Ref* sender);
    void CancelCallback(eng::Ref* sender);

    CountDownType getKind() const { return m_kind; }
    // After the advertisement rule.
    int getPrice() const { return m_price; }
    int getPicture() const { return m_picture; }
    int getZOrderForOpened() const { return m_zOrder; }
    // The announcement's context as shown.
    const std::string& getShownContext() const { return m_shownContext; }
    // The loaded layout ("rootNode"), or null when it could not be loaded.
    eng::Node* getRootNode() const { return m_rootNode; }

    static constexpr const char* kSheet = "HintWindow.plist";
    static constexpr const char* kTexture = "HintWindow.png";

private:
    HintWindow() = default;
    bool init(int price, CountDownType kind, int picture, int zOrder);
    void buildScreen();
    void carryOutKind();

    int m_price = 0;
    CountDownType m_kind = CountDownType_Announcement;
    int m_picture = 0;
    int m_zOrder = 0;
    std::string m_shownContext;
    eng::Node* m_rootNode = nullptr;
};
