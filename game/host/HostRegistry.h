#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>

// The host application's static methods, looked up by class path, method name and signature
// the way the game's host calls name them. The desktop program registers its methods at
// start-up; tests register scripted ones. A method takes at most one integer argument.
class HostRegistry {
public:
    using Result = std::variant<std::monostate, bool, int, std::string>;
    using Method = std::function<Result(int argument)>;

    static HostRegistry* getInstance();
    static void destroyInstance();

    void registerMethod(const std::string& classPath, const std::string& name,
                        const std::string& signature, Method method);
    void unregisterAll();
    // The method, or null when the host has none under that class, name and signature.
    const Method* findMethod(const std::string& classPath, const std::string& name,
                             const std::string& signature) const;

private:
    HostRegistry() = default;
    std::map<std::tuple<std::string, std::string, std::string>, Method> m_methods;
};
