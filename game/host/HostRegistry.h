#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>

// The host application's static methods, looked up by class path, method name and signature
// the way the game's host calls name them. The desktop program registers its methods at
// start-up; tests register scripted ones. A method takes at most one integer argument.
//
// Observers see every bridge call and every advertisement callback as it happens, in order
// (the desktop's host log, tests). They are told the values the game received; an observer
// that writes them anywhere must keep device identifiers out of what it writes.
class HostRegistry {
public:
    using Result = std::variant<std::monostate, bool, int, std::string>;
    using Method = std::function<Result(int argument)>;

    // One bridge call: the operation of C_To_Java, the method as "<class path>/<method>",
    // whether the host has it, whether it answered with a value of the right type, its
    // argument when it takes one, and the value the game went on with (the default when the
    // method was missing or failed; monostate for the void calls).
    struct Call {
        const char* operation = "";
        std::string method;
        bool found = false;
        bool failed = false;
        std::optional<int> argument;
        Result result;
    };
    // One advertisement callback and what the game did with it: the notification posted, or
    // the toast shown, or why it was ignored ("not requested", "unknown kind").
    struct Callback {
        int rewardType = 0;
        int succeed = 0;
        std::string posted;
        int toast = 0;
        std::string ignored;
    };
    using AlertHandler = std::function<void(const std::string& title, const std::string& message)>;
    using CallObserver = std::function<void(const Call&)>;
    using CallbackObserver = std::function<void(const Callback&)>;

    static HostRegistry* getInstance();
    static void destroyInstance();

    void registerMethod(const std::string& classPath, const std::string& name,
                        const std::string& signature, Method method);
    void unregisterAll();
    // The method, or null when the host has none under that class, name and signature.
    const Method* findMethod(const std::string& classPath, const std::string& name,
                             const std::string& signature) const;

    // The host's system alert: shows message under title and returns at once.
    void setAlertHandler(AlertHandler handler) { m_alertHandler = std::move(handler); }
    const AlertHandler& getAlertHandler() const { return m_alertHandler; }

    // One observer of each sort; an empty function removes it.
    void setCallObserver(CallObserver observer) { m_callObserver = std::move(observer); }
    void setCallbackObserver(CallbackObserver observer) {
        m_callbackObserver = std::move(observer);
    }
    void reportCall(const Call& call) const;
    void reportCallback(const Callback& callback) const;

    // The advertisement kinds asked of the host and not answered yet: one answer each.
    void markAdsRequested(int kind) { m_adsRequested.insert(kind); }
    bool isAdsRequested(int kind) const { return m_adsRequested.count(kind) != 0; }
    // True (and forgets it) when kind was requested.
    bool takeAdsRequest(int kind) { return m_adsRequested.erase(kind) != 0; }
    void clearAdsRequests() { m_adsRequested.clear(); }

private:
    HostRegistry() = default;
    std::map<std::tuple<std::string, std::string, std::string>, Method> m_methods;
    AlertHandler m_alertHandler;
    CallObserver m_callObserver;
    CallbackObserver m_callbackObserver;
    std::set<int> m_adsRequested;
};
