/*
 * Stands in for an analytics service by logging calls and appending them to one in-memory list.
 * The public calls format their log line and pass their values to record, which fills an Event.
 * Starting checks the shape of the key and sets a flag that isStarted reports; the other calls do
 * not consult it, so events are recorded before a start or after a failed one too. The list and
 * the flag are shared by the whole process until reset.
 */
#include "game/host/MobClickCpp.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cstring>

#ifndef GEMWALL_UMENG_APP_KEY
#error "GEMWALL_UMENG_APP_KEY must be defined by the build"
#endif

namespace umeng {

namespace {

// A function-local static is built on first use, so a call made during static initialisation still
// finds a constructed list.
std::vector<MobClickCpp::Event>& events() {
    static std::vector<MobClickCpp::Event> s_events;
    return s_events;
}

bool s_isStarted = false;

void record(const char* name, const std::string& text, int amount = 0, double price = 0.0,
            int source = 0) {
    MobClickCpp::Event event;
    event.name = name;
    event.text = text;
    event.amount = amount;
    event.price = price;
    event.source = source;
    events().push_back(event);
}

// The length is tested first, so 23 hexadecimal digits fail without a look at the characters, and
// 24 characters with one "g" fail in the loop.
bool isAppKey(const char* key) {
    if (key == nullptr || std::strlen(key) != 24) return false;
    for (const char* c = key; *c != '\0'; ++c) {
        // The cast matters because isxdigit is undefined for negative values, which a plain char
        // above 127 can have.
        if (!std::isxdigit(static_cast<unsigned char>(*c))) return false;
    }
    return true;
}

}  // namespace

const char* MobClickCpp::getAppKey() {
    return GEMWALL_UMENG_APP_KEY;
}

void MobClickCpp::doNotCallItFromYourCode(const char* appKey, const char* channelId) {
    // Building a std::string from a null pointer is undefined, so a null channel becomes "".
    std::string channel = channelId != nullptr ? channelId : "";
    if (!isAppKey(appKey)) {
        eng::log("MobClickCpp: not started, the application key is not 24 hexadecimal characters");
        // A bad key also ends a session that an earlier call had started.
        s_isStarted = false;
        record("start failed", channel);
        return;
    }
    s_isStarted = true;
    eng::log("MobClickCpp: started, channel %s", channel.c_str());
    record("start", channel);
}

bool MobClickCpp::isStarted() {
    return s_isStarted;
}

void MobClickCpp::applicationDidEnterBackground() {
    eng::log("MobClickCpp: application entered the background");
    record("applicationDidEnterBackground", "");
}

void MobClickCpp::applicationWillEnterForeground() {
    eng::log("MobClickCpp: application returns to the foreground");
    record("applicationWillEnterForeground", "");
}

void MobClickCpp::setUserLevel(int level) {
    eng::log("MobClickCpp: user level %d", level);
    // The level is kept both as text and as amount: level 12 gives "12" and 12.
    record("setUserLevel", std::to_string(level), level);
}

void MobClickCpp::profileSignIn(const std::string& puid, const std::string& provider) {
    eng::log("MobClickCpp: profile sign-in %s%s%s", puid.c_str(), provider.empty() ? "" : " via ",
             provider.c_str());
    record("profileSignIn", puid);
}

void MobClickCpp::startLevel(const std::string& level) {
    eng::log("MobClickCpp: start level %s", level.c_str());
    record("startLevel", level);
}

void MobClickCpp::finishLevel(const std::string& level) {
    eng::log("MobClickCpp: finish level %s", level.c_str());
    record("finishLevel", level);
}

void MobClickCpp::failLevel(const std::string& level) {
    eng::log("MobClickCpp: fail level %s", level.c_str());
    record("failLevel", level);
}

void MobClickCpp::bonus(const std::string& item, int amount, double price, int source) {
    eng::log("MobClickCpp: bonus item %s amount %d price %g source %d", item.c_str(), amount, price,
             source);
    record("bonus", item, amount, price, source);
}

void MobClickCpp::use(const std::string& item, int amount, double price) {
    eng::log("MobClickCpp: use item %s amount %d price %g", item.c_str(), amount, price);
    record("use", item, amount, price);
}

void MobClickCpp::buy(const std::string& item, int amount, double price) {
    eng::log("MobClickCpp: buy item %s amount %d price %g", item.c_str(), amount, price);
    record("buy", item, amount, price);
}

// This is the live list, not a copy: later calls append to it and may move its elements, so do not
// hold references to single events.
const std::vector<MobClickCpp::Event>& MobClickCpp::getEvents() {
    return events();
}

void MobClickCpp::clearEvents() {
    events().clear();
}

void MobClickCpp::reset() {
    clearEvents();
    s_isStarted = false;
}

}  // namespace umeng
