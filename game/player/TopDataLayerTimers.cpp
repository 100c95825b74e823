#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/HintWindow.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/MobClickCpp.h"
#include "game/online/VersionConfig.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/RewardView.h"

// The bar's two timers: the energy countdown and the free-gold button with its wait.

namespace {

const int kToastNoRewardsLeft = 10025;
const int kToastOffline = 10035;
const int kToastZOrder = 1000;
const int kSkipPrice = 5;
const int kSkipPicture = 10021;
const eng::Color3B kCountDownColour{0, 255, 0};

void showToast(int id) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    TipsMessage* toast = TipsMessage::create(id, 0);
    if (scene != nullptr && toast != nullptr) scene->addChild(toast, kToastZOrder);
}

bool isAdsOn() {
    return VersionConfig::getInstance()->isNeedOpenAds();
}

}  // namespace

std::string TopDataLayer::formatCountDown(int seconds) {
    if (seconds < 60) return std::to_string(seconds);
    int minutes = seconds / 60, rest = seconds % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

int TopDataLayer::firstPowerCountDown(bool firstCountDown, int64_t nowSec, int64_t powerTimeSec,
                                      int savedCountDown, int lastGameTimeSec) {
    const int64_t period = kSecondsPerPoint;
    if (!firstCountDown && savedCountDown >= 1 && savedCountDown <= kSecondsPerPoint) {
        // The last bar stored its countdown at its last step and went away for a battle: the
        // countdown carries on as if it had kept running through the battle.
        int64_t away = std::max(0, lastGameTimeSec);
        int64_t left = ((savedCountDown - 1 - away) % period + period) % period;
        return static_cast<int>(left + 1);
    }
    // A fresh countdown follows the store's own growth, which adds a point at every whole
    // period since the reference time: the bar's point comes one second before each of those.
    // A reference time ahead of the clock (the clock set back) counts as just now.
    int64_t since = std::max<int64_t>(0, nowSec - powerTimeSec);
    return static_cast<int>(period - since % period);
}

void TopDataLayer::startPowerCountDown() {
    eng::Node* background = ScreenAdaptation::seekNodeByName(m_root, "actionTimeBg");
    m_actionTime = ScreenAdaptation::seekNodeByName(m_root, "actionTime");
    if (UserDataManager::getUserPowerValue() >= UserDataManager::getUserMaxPowerValue()) {
        if (m_actionTime != nullptr) m_actionTime->setVisible(false);
        if (background != nullptr) background->setVisible(false);
        return;
    }
    m_powerCountDown = firstPowerCountDown(
        m_isFirstCountDown, eng::Clock::nowSec(), UserDataManager::getUserLastUserPowerTime(),
        m_powerCountDown, static_cast<int>(readStoredNumber("lastGameTime", 0)));
    updatePowerTime(0.0f);
    if (m_actionTime != nullptr) m_actionTime->setColor(kCountDownColour);
    schedule([this](float dtSec) { updatePowerTime(dtSec); }, 1.0f, kPowerStepKey);
}

void TopDataLayer::updatePowerTime(float) {
    UserXmlEncryption::setUserDataIntegerForKey("lastRecoverFullTime", m_powerCountDown);
    // Only the bar writes the flag while it is shown, so it is stored once, at the first step,
    // and not again each second.
    if (m_isFirstCountDown) {
        UserXmlEncryption::setUserDataBoolForKey("isFirstCountDown", false);
        m_isFirstCountDown = false;
    }
    auto* label = dynamic_cast<eng::ui::TextBMFont*>(m_actionTime);
    if (m_powerCountDown != 0) {
        if (label != nullptr) label->setString(formatCountDown(m_powerCountDown));
        // "power" follows the store's own growth too, so the energy is seen rising one point
        // at a time and not only when the bar adds its point.
        int power = UserDataManager::getUserPowerValue();
        int maximum = UserDataManager::getUserMaxPowerValue();
        showPower(power, maximum);
        if (power >= maximum) {
            unschedule(kPowerStepKey);
            if (m_actionTime != nullptr) m_actionTime->setVisible(false);
            if (eng::Node* background = ScreenAdaptation::seekNodeByName(m_root, "actionTimeBg")) {
                background->setVisible(false);
            }
            UserXmlEncryption::setUserDataBoolForKey("isFirstCountDown", true);
            m_isFirstCountDown = true;
            // Stopped: a full energy grants nothing, even on the countdown's last second.
            return;
        }
        m_powerCountDown -= 1;
    }
    // In the same call as the decrement, so a point comes exactly every 360 steps.
    if (m_powerCountDown == 0) {
        UserDataManager::setUserPowerValue(1, true);
        if (label != nullptr) label->setString("0");
        showPower(UserDataManager::getUserPowerValue(), UserDataManager::getUserMaxPowerValue());
        m_powerCountDown = kSecondsPerPoint;
    }
}

void TopDataLayer::setNeedShowButton(eng::Ref*) {
    m_list = dynamic_cast<eng::ui::ListView*>(ScreenAdaptation::seekNodeByName(m_root, "list"));
    m_recharge =
        dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(m_list, "recharge"));
    if (m_recharge == nullptr) return;
    if (m_rewardNumber <= 0) {
        long index = m_list->getIndex(m_recharge);
        if (index >= 0) {
            m_list->removeItem(index);
        } else {
            m_recharge->removeFromParent();
        }
        m_recharge = nullptr;
        return;
    }
    m_recharge->addClickEventListener([this](eng::Ref*) { onRechargeClicked(); });
    m_rewardNumberLabel = eng::ui::TextBMFont::create(std::to_string(m_rewardNumber), "num4_0.fnt");
    m_rewardNumberLabel->setScale(0.5f);
    m_rewardNumberLabel->setPosition(eng::Vec2(13.0f, 11.0f));
    if (eng::Node* cue = ScreenAdaptation::seekNodeByName(m_recharge, "cueNum")) {
        cue->addChild(m_rewardNumberLabel, 0, "numText");
    } else {
        m_rewardNumberLabel = nullptr;
    }
    if (isAdsOn()) return;
    int64_t lastReward = readStoredNumber("lastGetGoldTime", 0);
    int64_t since = eng::Clock::nowSec() - lastReward;
    // A reward time ahead of the clock (the clock set back) starts no wait: it would otherwise
    // last longer than a wait ever does.
    if (since < 0 || since >= kGoldWaitSec) return;
    m_goldCountDown = static_cast<int>(kGoldWaitSec - since);
    updateCountDownRewardGold(0.0f);
    schedule([this](float dtSec) { updateCountDownRewardGold(dtSec); }, 1.0f, kGoldStepKey);
}

void TopDataLayer::onRechargeClicked() {
    if (m_rewardNumber <= 0) {
        showToast(kToastNoRewardsLeft);
        return;
    }
    if (isAdsOn()) {
        if (C_To_Java::getIsConnectNet()) {
            C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Gold);
        } else {
            showToast(kToastOffline);
        }
        return;
    }
    if (m_goldCountDown > 0) {
        HintWindow* prompt =
            HintWindow::create(kSkipPrice, HintWindow::CountDownType_FreeGold, kSkipPicture, 0);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (prompt != nullptr && scene != nullptr) scene->addChild(prompt, 0);
        return;
    }
    getGoldRewardCallback(nullptr);
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", eng::Clock::nowSec());
    m_goldCountDown = kGoldWaitSec;
    updateCountDownRewardGold(0.0f);
    schedule([this](float dtSec) { updateCountDownRewardGold(dtSec); }, 1.0f, kGoldStepKey);
}

void TopDataLayer::getGoldRewardCallback(eng::Ref*) {
    if (m_rewardNumber <= 0) {
        eng::log("TopDataLayer: free-gold reward with none left today, ignored");
        return;
    }
    if (RewardView* view = RewardView::create()) {
        view->setReward(0, kGoldPerReward);
        view->setRewardPostion();
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
            scene->addChild(view);
        }
    }
    UserDataManager::setUserGold(kGoldPerReward, true);
    m_rewardNumber -= 1;
    refreshGold(nullptr);
    if (m_rewardNumberLabel != nullptr) {
        m_rewardNumberLabel->setString(std::to_string(m_rewardNumber));
    }
    UserXmlEncryption::setUserDataIntegerForKey("rewardNumber", m_rewardNumber);
    if (m_rewardNumber == 0 && m_recharge != nullptr) {
        if (eng::Node* cue = ScreenAdaptation::seekNodeByName(m_recharge, "cueNum")) {
            cue->setVisible(false);
        }
    }
    if (m_goldCountDown > 0 && !isAdsOn()) {
        // A reward that ends a running wait (the paid skip) ends it for the next bar too,
        // which resumes waits from the time of the last reward.
        UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime",
                                                 eng::Clock::nowSec() - kGoldWaitSec);
    }
    m_goldCountDown = 0;
    umeng::MobClickCpp::bonus("801", kGoldPerReward, 1.0, 1);
}

void TopDataLayer::updateCountDownRewardGold(float) {
    if (m_recharge == nullptr || m_list == nullptr) return;
    if (m_goldCountDownLabel == nullptr) {
        m_list->setGravity(eng::ui::ListView::Gravity::CENTER_HORIZONTAL);
        m_goldCountDownLabel = eng::ui::TextBMFont::create("", "num4_0.fnt");
        m_list->insertCustomItem(m_goldCountDownLabel, 1);
    }
    m_goldCountDownLabel->setString(formatCountDown(m_goldCountDown));
    m_goldCountDownLabel->setVisible(true);
    if (m_goldCountDown < 1) {
        removeGoldCountDownLabel();
        unschedule(kGoldStepKey);
        return;
    }
    m_goldCountDown -= 1;
}

void TopDataLayer::removeGoldCountDownLabel() {
    long index = m_list->getIndex(m_goldCountDownLabel);
    if (index >= 0) m_list->removeItem(index);
    m_goldCountDownLabel = nullptr;
}
