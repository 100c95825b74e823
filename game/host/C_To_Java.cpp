/*
 * Carries the game's requests to methods the host has registered and turns the host's
 * advertisement answers into rewards. Calls with a host method go through callHost, which finds
 * the method in HostRegistry, runs it, checks the type of its answer and reports the outcome to
 * the registry's observer. Advertisements take two steps: getGoogleAds marks a kind as requested
 * and calls the host, and GoogleAdsCallback uses up that mark before it posts a notification or
 * shows a toast. The marks live in HostRegistry, so both steps and clearAdsRequests work on the
 * same set.
 */
#include "game/host/C_To_Java.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "game/app/TipsMessage.h"
#include "game/host/HostRegistry.h"

#include <exception>  // a host method that throws yields the default like one that fails

namespace {

constexpr const char* kStringSignature = "()Ljava/lang/String;";
constexpr int kToastAdsNotWatched = 10041;
// Toasts of the bridge go above whatever screen is open.
constexpr int kToastZOrder = 1000;

// Looks the method up, logs, calls it and reports the call. The result is the method's answer
// when it has the expected alternative, else the default (logged).
template <typename T>
T callHost(const char* operation, const char* classPath, const char* name, const char* signature,
           T fallback, std::optional<int> argument = std::nullopt) {
    HostRegistry* registry = HostRegistry::getInstance();
    HostRegistry::Call call;
    call.operation = operation;
    call.method = std::string(classPath) + "/" + name;
    call.argument = argument;
    T value = fallback;
    const HostRegistry::Method* method = registry->findMethod(classPath, name, signature);
    if (method == nullptr) {
        eng::log("openPhoto:NOT function");
    } else {
        call.found = true;
        eng::log("%s", call.method.c_str());
        HostRegistry::Result answer;
        // Exceptions derived from std::exception are caught here. After one, found and failed are
        // both true, which tells a throwing method from a missing one, where both stay false.
        try {
            // A method without an argument is passed 0, while call.argument stays empty so that an
            // observer can tell it from a real 0.
            answer = (*method)(argument.value_or(0));
        } catch (const std::exception& error) {
            eng::log("C_To_Java: %s failed: %s", call.method.c_str(), error.what());
            call.failed = true;
        }
        // A void call expects no answer, so whatever the method returned is dropped and does not
        // count as a failure.
        if constexpr (std::is_same_v<T, std::monostate>) {
            (void)answer;
        } else if (!call.failed) {
            // The alternative must match exactly, with no conversion: an int 1 from
            // isNetworkConnected is not a bool, so the caller gets false and the call is marked
            // failed.
            if (const T* typed = std::get_if<T>(&answer)) {
                value = *typed;
            } else {
                eng::log("C_To_Java: %s gave no value of its type; using the default",
                         call.method.c_str());
                call.failed = true;
            }
        }
    }
    // Reached for missing and failed methods too, so the observer sees the same value the caller
    // gets.
    call.result = value;
    registry->reportCall(call);
    return value;
}

std::string callString(const char* operation, const char* name) {
    return callHost<std::string>(operation, C_To_Java::kMainActivity, name, kStringSignature, "");
}

// A null result also serves as the test for an unknown kind: getGoogleAds does not mark such a
// kind and GoogleAdsCallback ignores it, so a new kind needs a case here. The three countdown
// kinds share a notification but are requested and answered separately.
const char* notificationOfKind(int kind) {
    switch (kind) {
        case C_To_Java::GoogleAdsReward_Gold:
            return "AdGoldReward";
        case C_To_Java::GoogleAdsReward_Diamond:
            return "AdGetDiamond";
        case C_To_Java::GoogleAdsReward_CountDown3:
        case C_To_Java::GoogleAdsReward_CountDown:
        case C_To_Java::GoogleAdsReward_CountDown5:
            return "AdCountDownDark";
        case C_To_Java::GoogleAdsReward_ChallengeBoss:
            return "CleanChallengeBossTime";
        default:
            return nullptr;
    }
}

}  // namespace

void C_To_Java::exitGame() {
    callHost<std::monostate>("exitGame", kMainActivity, "exit", "()V", {});
}

std::string C_To_Java::getUserUUID() {
    return callString("getUserUUID", "getId");
}

bool C_To_Java::getIsConnectNet() {
    return callHost<bool>("getIsConnectNet", kMainActivity, "isNetworkConnected", "()Z", false);
}

std::string C_To_Java::getModelVersion() {
    return callString("getModelVersion", "getModeVersion");
}

std::string C_To_Java::getModel() {
    return callString("getModel", "getModel");
}

std::string C_To_Java::getFacturer() {
    return callString("getFacturer", "getFacturer");
}

std::string C_To_Java::getImei() {
    return callString("getImei", "getImei");
}

std::string C_To_Java::getImsi() {
    return callString("getImsi", "getImsi");
}

std::string C_To_Java::getMyPackageName() {
    return callString("getMyPackageName", "getMyPackageName");
}

std::string C_To_Java::getMyBuildVersion() {
    return callString("getMyBuildVersion", "getMyBuildVersion");
}

void C_To_Java::getGoogleAds(GoogleAdsReward kind) {
    const int value = static_cast<int>(kind);
    HostRegistry* registry = HostRegistry::getInstance();
    // Without the host method no answer is due, so the kind stays unmarked. callHost still runs
    // below, to log and report the missing method.
    bool asked = registry->findMethod(kAppActivity, "isAddGoogleAds", "(I)V") != nullptr;
    // Marked before the call: a host may answer from inside it.
    if (asked && notificationOfKind(value) != nullptr) registry->markAdsRequested(value);
    callHost<std::monostate>("getGoogleAds", kAppActivity, "isAddGoogleAds", "(I)V", {}, value);
}

void C_To_Java::showSystemAlert(const std::string& title, const std::string& message) {
    const HostRegistry::AlertHandler& handler = HostRegistry::getInstance()->getAlertHandler();
    // Calling an empty std::function would throw, so without a handler the text goes to the log
    // instead.
    if (!handler) {
        eng::log("C_To_Java: no system alert: %s: %s", title.c_str(), message.c_str());
        return;
    }
    eng::log("C_To_Java: system alert '%s'", title.c_str());
    handler(title, message);
}

bool C_To_Java::isAdsRequested(int kind) {
    return HostRegistry::getInstance()->isAdsRequested(kind);
}

void C_To_Java::clearAdsRequests() {
    HostRegistry::getInstance()->clearAdsRequests();
}

// A known kind's request is used up whether or not succeed is 0, so another try needs a new
// getGoogleAds. With one request for GoogleAdsReward_Gold and two callbacks with succeed 1, the
// first posts AdGoldReward and the second is recorded as not requested.
void GoogleAdsCallback(int rewardType, int succeed) {
    eng::log("=========succeed=%d, ==rewardType=%d", succeed, rewardType);
    HostRegistry* registry = HostRegistry::getInstance();
    HostRegistry::Callback record;
    record.rewardType = rewardType;
    record.succeed = succeed;
    const char* notification = notificationOfKind(rewardType);
    // One reward per request: an answer nobody asked for, or a second answer, is no reward.
    if (notification == nullptr) {
        record.ignored = "unknown kind";
    } else if (!registry->takeAdsRequest(rewardType)) {
        record.ignored = "not requested";
    } else if (succeed != 0) {
        record.posted = notification;
    } else {
        record.toast = kToastAdsNotWatched;
    }
    if (!record.ignored.empty()) {
        eng::log("GoogleAdsCallback: ignored, %s", record.ignored.c_str());
    }
    // Reported before the notification goes out, so host calls made by its listeners reach the
    // observers after this callback.
    registry->reportCallback(record);
    if (!record.posted.empty()) {
        eng::NotificationCenter::getInstance()->postNotification(record.posted);
    } else if (record.toast != 0) {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        TipsMessage* toast = TipsMessage::create(record.toast, 0);
        if (scene != nullptr && toast != nullptr) scene->addChild(toast, kToastZOrder);
    }
}
