#pragma once

#include <string>

// The calls into the host application: device and application identity, the network state,
// rewarded advertisements and leaving the application. Each operation looks its host method
// up in the HostRegistry by class path, method name and signature. When the method is found
// the call logs "<class path>/<method>" (never the result: some results identify the device)
// and calls it; when it is missing, or answers without a value of the right type, the call
// logs "openPhoto:NOT function" (or the failure) and yields the operation's default: "" for
// texts, false for the network state, nothing for the void calls. No call ever aborts.
// Everything runs on the main thread. The advertisement requests that GoogleAdsCallback
// matches its answers against are kept by the HostRegistry.
class C_To_Java {
public:
    static constexpr const char* kMainActivity = "com/Lowmark/Moonbrook/MainActivity";
    static constexpr const char* kAppActivity = "com/Lowmark/Moonbrook/AppActivity";

    // The kinds of rewarded advertisement, passed to the host and echoed back by it.
    enum GoogleAdsReward {
        GoogleAdsReward_Gold = 1,           // free gold of the top bar: "AdGoldReward"
        GoogleAdsReward_Diamond = 2,        // extra diamond of the victory screen: "AdGetDiamond"
        GoogleAdsReward_CountDown3 = 3,     // countdown skip: "AdCountDownDark" (never requested)
        GoogleAdsReward_CountDown = 4,      // countdown skip: "AdCountDownDark"
        GoogleAdsReward_CountDown5 = 5,     // countdown skip: "AdCountDownDark" (never requested)
        GoogleAdsReward_ChallengeBoss = 6,  // boss-challenge skip: "CleanChallengeBossTime"
    };

    // "exit" "()V": hands the decision to leave to the host.
    static void exitGame();
    // "getId": the device id sent as "androidid"; "" by default.
    static std::string getUserUUID();
    // "isNetworkConnected" "()Z": whether the device is online; false by default.
    static bool getIsConnectNet();
    // "getModeVersion": the system's version, "androidos".
    static std::string getModelVersion();
    // "getModel": the device model, "model".
    static std::string getModel();
    // "getFacturer": the maker of the device, "facturer".
    static std::string getFacturer();
    // "getImei", "getImsi": telephony identity, "" where there is none.
    static std::string getImei();
    static std::string getImsi();
    // "getMyPackageName": the application's package name, "packagename".
    static std::string getMyPackageName();
    // "getMyBuildVersion": the installed version, "buildVersion".
    static std::string getMyBuildVersion();
    // "isAddGoogleAds" "(I)V" of AppActivity: asks for a rewarded advertisement of that kind and
    // returns at once; the outcome arrives later through GoogleAdsCallback. The caller checks
    // getIsConnectNet() first. A kind the host was asked for is marked as requested: its first
    // answer counts.
    static void getGoogleAds(GoogleAdsReward kind);

    // The host's system alert: a modal message under a title; nothing comes back. Without a
    // host alert the texts go to the log.
    static void showSystemAlert(const std::string& title, const std::string& message);

    // Whether an advertisement of this kind was requested and not yet answered.
    static bool isAdsRequested(int kind);
    // Forgets every open request (tests, and a host that is replaced).
    static void clearAdsRequests();
};

// The host reports the outcome of a rewarded advertisement, on the main thread: rewardType is
// the kind it was asked for, succeed non-zero when it was watched to the end. Logs
// "=========succeed=%d, ==rewardType=%d". Only the first answer to a requested kind counts:
// success posts the kind's notification (no payload), failure adds toast 10041 to the running
// scene; an answer for a kind that was not requested, or outside 1 to 6, is logged and ignored.
void GoogleAdsCallback(int rewardType, int succeed);
