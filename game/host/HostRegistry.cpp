/*
 * Keeps the single registry through which the game finds host methods and observers hear of calls.
 * It is created on first use, and after destroyInstance the next getInstance starts an empty one.
 */
#include "game/host/HostRegistry.h"

namespace {
HostRegistry* s_registry = nullptr;
}

HostRegistry* HostRegistry::getInstance() {
    if (s_registry == nullptr) s_registry = new HostRegistry();
    return s_registry;
}

void HostRegistry::destroyInstance() {
    delete s_registry;
    s_registry = nullptr;
}

void HostRegistry::registerMethod(const std::string& classPath, const std::string& name,
                                  const std::string& signature, Method method) {
    m_methods[{classPath, name, signature}] = std::move(method);
}

void HostRegistry::unregisterAll() {
    m_methods.clear();
}

// The pointer leads into the map itself, so it must not be kept past unregisterAll or
// destroyInstance. Registering the same key again replaces the function behind it.
const HostRegistry::Method* HostRegistry::findMethod(const std::string& classPath,
                                                     const std::string& name,
                                                     const std::string& signature) const {
    auto it = m_methods.find({classPath, name, signature});
    return it == m_methods.end() ? nullptr : &it->second;
}

void HostRegistry::reportCall(const Call& call) const {
    if (m_callObserver) m_callObserver(call);
}

void HostRegistry::reportCallback(const Callback& callback) const {
    if (m_callbackObserver) m_callbackObserver(callback);
}
