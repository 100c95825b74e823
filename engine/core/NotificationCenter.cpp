/*
 * Holds one instance, created on first use, whose observers sit in a list in the order they were
 * added, and posts by walking that list. m_postDepth counts nested posts: while it is above zero,
 * removals from the list only clear alive and additions go to m_added. When the outermost post
 * ends, compact() erases the dead and appends the additions.
 */
#include "engine/core/NotificationCenter.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

#include <algorithm>

namespace eng {

namespace {
NotificationCenter* s_center = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (s_center == nullptr) s_center = new NotificationCenter();
    return s_center;
}

void NotificationCenter::destroyInstance() {
    delete s_center;
    s_center = nullptr;
}

void NotificationCenter::addObserver(void* target, std::function<void(Ref*)> callback,
                                     const std::string& name) {
    if (!callback) {
        log("NotificationCenter: empty call-back for '%s' not added", name.c_str());
        return;
    }
    Observer observer{target, name, std::move(callback), true};
    // While a post runs the list must not grow: that could move the call-back being called.
    if (m_postDepth > 0) {
        m_added.push_back(std::move(observer));
    } else {
        m_observers.push_back(std::move(observer));
    }
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    auto matches = [&](const Observer& o) { return o.target == target && o.name == name; };
    // Only the flag is cleared here, as the call-back being removed may be the one that is
    // running, and erasing it would destroy it in the middle of its call.
    for (Observer& o : m_observers) {
        if (o.alive && matches(o)) {
            o.alive = false;
            m_hasDead = true;
        }
    }
    // Nothing in m_added is being called, so these entries can be erased at once even during a
    // post.
    m_added.erase(std::remove_if(m_added.begin(), m_added.end(), matches), m_added.end());
    if (m_postDepth == 0) compact();
}

void NotificationCenter::removeAllObservers(void* target) {
    auto matches = [&](const Observer& o) { return o.target == target; };
    for (Observer& o : m_observers) {
        if (o.alive && matches(o)) {
            o.alive = false;
            m_hasDead = true;
        }
    }
    m_added.erase(std::remove_if(m_added.begin(), m_added.end(), matches), m_added.end());
    if (m_postDepth == 0) compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload) {
    RefPtr<Ref> hold(payload);
    ++m_postDepth;
    // Observers added meanwhile wait in m_added, so this walks the list as it was.
    std::size_t count = m_observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Observer& o = m_observers[i];
        if (o.alive && o.name == name) o.callback(payload);
    }
    // A nested post leaves the list alone, because the outer one is still walking it by index; the
    // last to finish compacts.
    if (--m_postDepth == 0) compact();
}

void NotificationCenter::compact() {
    if (m_hasDead) {
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                         [](const Observer& o) { return !o.alive; }),
                          m_observers.end());
        m_hasDead = false;
    }
    // Additions go to the end, so the order of registration holds across posts.
    for (Observer& o : m_added) m_observers.push_back(std::move(o));
    m_added.clear();
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    auto matches = [&](const Observer& o) {
        return o.alive && o.target == target && o.name == name;
    };
    return std::any_of(m_observers.begin(), m_observers.end(), matches) ||
           std::any_of(m_added.begin(), m_added.end(), matches);
}

// Entries in m_added need no test of alive, since removal erases them from there.
std::size_t NotificationCenter::getObserverCount() const {
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                                  [](const Observer& o) { return o.alive; })) +
           m_added.size();
}

}  // namespace eng
