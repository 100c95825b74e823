#pragma once

#include <string>
#include <vector>

namespace umeng {

// The analytics client. Every call writes one log line and appends one event to a record
// that tests (and a debug screen) can read. The application key never appears in a log line
// or in the record.
class MobClickCpp {
public:
    // One analytics call: its name, its text argument (item code, level, player id or
    // channel) and its numbers where the call has them.
    struct Event {
        std::string name;
        std::string text;
        int amount = 0;
        double price = 0.0;
        int source = 0;
    };

    // The application key of this build (24 hexadecimal characters, a build setting).
    static const char* getAppKey();

    // Starts the session with the application key and the channel. A key that is not 24
    // hexadecimal characters leaves analytics unstarted (logged, without the key).
    static void doNotCallItFromYourCode(const char* appKey, const char* channelId);
    static bool isStarted();

    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();

    static void setUserLevel(int level);
    // provider may be empty (the game's own accounts).
    static void profileSignIn(const std::string& puid, const std::string& provider = "");

    static void startLevel(const std::string& level);
    static void finishLevel(const std::string& level);
    static void failLevel(const std::string& level);

    // Something given to the player: item code, amount, price per unit, source.
    static void bonus(const std::string& item, int amount, double price, int source);
    // Something used or spent: item code, amount, price per unit.
    static void use(const std::string& item, int amount, double price);
    // Something bought: item code, number bought, price per unit.
    static void buy(const std::string& item, int amount, double price);

    // Every call since the start or the last clearEvents(), oldest first.
    static const std::vector<Event>& getEvents();
    static void clearEvents();
    // The events cleared and the service not started, as at the start of the process; the
    // game's reset (GameWorld) calls it.
    static void reset();
};

}  // namespace umeng
