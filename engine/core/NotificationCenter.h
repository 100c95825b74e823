#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

// Named notifications between screens that do not own each other. Observers are called
// synchronously in registration order. Adding or removing observers during a post is safe:
// removed ones are not called any more, added ones are first called by the next post.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    // One target may observe many names; adding the same (target, name) twice keeps both.
    void addObserver(void* target, std::function<void(Ref* payload)> callback,
                     const std::string& name);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    // payload is retained for the duration of the post.
    void postNotification(const std::string& name, Ref* payload = nullptr);
    bool hasObserver(void* target, const std::string& name) const;
    std::size_t getObserverCount() const;

private:
    struct Observer {
        void* target;
        std::string name;
        std::function<void(Ref*)> callback;
        bool alive;
    };

    NotificationCenter() = default;
    void compact();

    std::vector<Observer> m_observers;
    std::vector<Observer> m_added;  // added while a post runs
    int m_postDepth = 0;
    bool m_hasDead = false;
};

}  // namespace eng
