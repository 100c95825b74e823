#pragma once

#include <functional>
#include <string>
#include <vector>

class HostRegistry;

// The desktop's answers to the host calls of the game: device and application identity from
// the system's own files, the network state from the routing tables, and the stand-ins of a
// phone host's services (rewarded advertisements, the system alert, leaving the application).
// Every file it reads is a setting, so tests point it at fixtures. Nothing it reads is logged:
// the machine id never leaves this class, not even as part of a log line.
class DesktopHost {
public:
    struct Settings {
        // Tried in order; the first that holds an id is used.
        std::vector<std::string> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
        // Where a random id is made once and kept when no machine id exists (the writable
        // directory's "host-id"); empty: such an id lives for this run only.
        std::string keptIdFile;
        std::string osReleaseFile = "/etc/os-release";
        std::string dmiDir = "/sys/class/dmi/id";
        std::string routeFile = "/proc/net/route";
        std::string ipv6RouteFile = "/proc/net/ipv6_route";
        std::string netClassDir = "/sys/class/net";
        // --offline: the network state is always false.
        bool offline = false;
        std::string packageName;
        std::string buildVersion;
    };
    // What the host does for the calls that act rather than answer.
    struct Services {
        std::function<void()> exit;
        std::function<void(int kind)> showAds;
        std::function<void(const std::string& title, const std::string& message)> alert;
    };

    // Settings with the build's package name and version.
    static Settings defaultSettings();
    explicit DesktopHost(Settings settings);

    // 16 lowercase hex digits: the first 64 bits of HMAC-SHA256 keyed with the machine id over
    // a fixed application text. Stable on one machine; the same for every call.
    std::string getUserUUID();
    // os-release's PRETTY_NAME, else the kernel's name and release.
    std::string getModelVersion() const;
    // The DMI product name and vendor; without DMI, the machine's architecture and "".
    std::string getModel() const;
    std::string getFacturer() const;
    // True when a default route (IPv4 or IPv6) goes through an interface that is up and not
    // the loopback. Reads the tables only: no packet is sent, nothing waits.
    bool isNetworkConnected() const;
    const Settings& getSettings() const { return m_settings; }

    // Registers every host method of the game's host classes in registry.
    void registerMethods(HostRegistry& registry, Services services);

    // The id for a machine id (exposed for tests).
    static std::string deviceIdFor(const std::string& machineId);
    // The first 8 hex digits of the SHA-256 of text; "" for an empty text.
    static std::string shortDigest(const std::string& text);
    // Whether the route tables (text of /proc/net/route and /proc/net/ipv6_route) hold a
    // default route through an interface for which usable(name) is true.
    static bool hasDefaultRoute(const std::string& ipv4Table, const std::string& ipv6Table,
                                const std::function<bool(const std::string&)>& usable);

private:
    std::string readMachineId() const;
    bool isInterfaceUsable(const std::string& name) const;

    Settings m_settings;
    std::string m_userUUID;
};
