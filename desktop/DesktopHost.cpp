/*
 * Answers the game's host calls from what the Linux system says about itself: files named in the
 * settings, and uname. registerMethods ties method names and signatures to lambdas, and the
 * getters do their work when a call arrives. readFile gives empty text for a file it cannot open,
 * so empty is the sign to try the next source. The lambdas hold this, so the host must outlive
 * their use by the registry.
 */
#include "desktop/DesktopHost.h"

#include "engine/base/Log.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>
#include <sys/stat.h>     // chmod: the kept id is the user's own
#include <sys/utsname.h>  // uname: system and machine when the files say nothing

#include <cctype>
#include <cstdio>
#include <cstdlib>  // strtoul for the hexadecimal flags
#include <fstream>
#include <random>
#include <sstream>

#ifndef GEMWALL_PACKAGE_NAME
#error "GEMWALL_PACKAGE_NAME must be defined by the build"
#endif
#ifndef GEMWALL_BUILD_VERSION
#error "GEMWALL_BUILD_VERSION must be defined by the build"
#endif

namespace {

// The text the device id is a keyed digest of: the id is this application's own, so two
// programs on one machine never share it.
constexpr const char* kDeviceIdText = "Gemwall device id";
// Bit values as the Linux kernel defines them: the first pair belongs to an interface's flags, the
// second to a route's.
constexpr unsigned kIffUp = 0x1;
constexpr unsigned kIffLoopback = 0x8;
constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    // Read to the end instead of by size, because files the kernel generates may report a size of
    // 0.
    text << in.rdbuf();
    return text.str();
}

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // Text of nothing but white space lets the two ends meet and gives an empty string.
    return text.substr(begin, end - begin);
}

std::string toHex(const uint8_t* bytes, size_t count) {
    static const char* kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so 0xaf becomes "af"; each byte makes two digits.
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xf];
    }
    return hex;
}

bool isHexText(const std::string& text) {
    // Empty text is what a missing file gives, so it must not pass as an id.
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A name the kernel gives an interface, safe to put in a path under /sys/class/net.
bool isInterfaceName(const std::string& name) {
    // The kernel's limit is 16 bytes with the closing zero. The dot names would mean the folder
    // itself or its parent, and a slash is refused below, so the name stays one path component.
    if (name.empty() || name.size() > 15 || name == "." || name == "..") return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' &&
            c != '@' && c != ':') {
            return false;
        }
    }
    return true;
}

std::string osReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The "=" is part of the comparison and it starts at the line's first character, so the
        // key NAME matches neither PRETTY_NAME= nor NAME_X=. The first matching line wins.
        if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
        std::string value = trim(line.substr(key.size() + 1));
        // The length test keeps a lone quote from serving as both its opening and its closing
        // mark.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

std::string randomId() {
    std::random_device device;
    uint8_t bytes[16];
    // 16 bytes make 32 hexadecimal digits, a text that isHexText accepts when it is read back from
    // the kept file.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(device());
    return toHex(bytes, sizeof bytes);
}

}  // namespace

DesktopHost::Settings DesktopHost::defaultSettings() {
    Settings settings;
    settings.packageName = GEMWALL_PACKAGE_NAME;
    settings.buildVersion = GEMWALL_BUILD_VERSION;
    return settings;
}

DesktopHost::DesktopHost(Settings settings) : m_settings(std::move(settings)) {}

std::string DesktopHost::deviceIdFor(const std::string& machineId) {
    // The machine id is the key and the fixed text the message, so the same machine id gives the
    // same result without showing itself. The id goes in as characters, not decoded, so a change
    // of letter case changes the result. Changing the text or the 8 bytes kept, 16 digits, would
    // give every user a new id.
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, machineId.size(),
                        reinterpret_cast<const uint8_t*>(machineId.data()));
    const std::string text = kDeviceIdText;
    hmac_sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&context, sizeof digest, digest);
    return toHex(digest, 8);
}

std::string DesktopHost::shortDigest(const std::string& text) {
    // Empty stays empty instead of becoming the digest of nothing, so a missing text can still be
    // told from a present one.
    if (text.empty()) return {};
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return toHex(digest, 4);
}

std::string DesktopHost::readMachineId() const {
    for (const std::string& path : m_settings.machineIdFiles) {
        std::string id = trim(readFile(path));
        if (isHexText(id)) return id;
    }
    // With nowhere to keep it, each call makes another id; getUserUUID's stored copy is what holds
    // it steady during a run.
    if (m_settings.keptIdFile.empty()) return randomId();
    std::string kept = trim(readFile(m_settings.keptIdFile));
    if (isHexText(kept)) return kept;
    kept = randomId();
    std::ofstream out(m_settings.keptIdFile, std::ios::binary | std::ios::trunc);
    out << kept << "\n";
    out.close();
    // Tested after close, since buffered text may meet a write error only then.
    if (!out) {
        eng::log("DesktopHost: cannot keep the device id in %s; it lasts for this run",
                 m_settings.keptIdFile.c_str());
    } else {
        chmod(m_settings.keptIdFile.c_str(), S_IRUSR | S_IWUSR);
    }
    return kept;
}

std::string DesktopHost::getUserUUID() {
    // Files are read on the first call only, and later calls repeat the stored answer.
    if (m_userUUID.empty()) m_userUUID = deviceIdFor(readMachineId());
    return m_userUUID;
}

std::string DesktopHost::getModelVersion() const {
    std::string pretty = osReleaseValue(readFile(m_settings.osReleaseFile), "PRETTY_NAME");
    if (!pretty.empty()) return pretty;
    utsname system{};
    if (uname(&system) != 0) return {};
    // Without a PRETTY_NAME the kernel's name and release serve instead.
    return std::string(system.sysname) + " " + system.release;
}

std::string DesktopHost::getModel() const {
    std::string product = trim(readFile(m_settings.dmiDir + "/product_name"));
    if (!product.empty()) return product;
    utsname system{};
    if (uname(&system) != 0) return {};
    return system.machine;
}

std::string DesktopHost::getFacturer() const {
    return trim(readFile(m_settings.dmiDir + "/sys_vendor"));
}

bool DesktopHost::isInterfaceUsable(const std::string& name) const {
    // Checked first, because the name becomes part of a path.
    if (!isInterfaceName(name)) return false;
    const std::string dir = m_settings.netClassDir + "/" + name;
    std::string flagsText = trim(readFile(dir + "/flags"));
    if (flagsText.empty()) return false;
    // Base 16 accepts the "0x" prefix. "0x1003" has the up bit and not the loopback bit, so it
    // passes on; "0x9" has both and is refused.
    unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
    if ((flags & kIffUp) == 0 || (flags & kIffLoopback) != 0) return false;
    // Some interfaces (tunnels) never report a state; only one that says "down" is down.
    return trim(readFile(dir + "/operstate")) != "down";
}

bool DesktopHost::hasDefaultRoute(const std::string& ipv4Table, const std::string& ipv6Table,
                                  const std::function<bool(const std::string&)>& usable) {
    std::istringstream v4(ipv4Table);
    std::string line;
    // Only the IPv4 table begins with a heading row; the IPv6 loop below reads from its first
    // line.
    std::getline(v4, line);  // the column names
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flagsText, refs, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flagsText >> refs >> use >> metric >>
              mask)) {
            continue;
        }
        unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        if (destination == "00000000" && mask == "00000000" && (flags & kRouteUp) != 0 &&
            (flags & kRouteReject) == 0 && usable(name)) {
            return true;
        }
    }
    std::istringstream v6(ipv6Table);
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use,
            flagsText, name;
        // The columns differ from IPv4: a prefix length replaces the mask, and the interface name
        // comes last.
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
              refs >> use >> flagsText >> name)) {
            continue;
        }
        unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        // Thirty-two zeros with prefix 00 are ::/0. Flags "00200200" have the reject bit set and
        // the up bit clear, so such a row is passed over.
        if (destination == std::string(32, '0') && prefix == "00" && (flags & kRouteUp) != 0 &&
            (flags & kRouteReject) == 0 && usable(name)) {
            return true;
        }
    }
    return false;
}

bool DesktopHost::isNetworkConnected() const {
    // The setting wins before any table is read.
    if (m_settings.offline) return false;
    return hasDefaultRoute(readFile(m_settings.routeFile), readFile(m_settings.ipv6RouteFile),
                           [this](const std::string& name) { return isInterfaceUsable(name); });
}

void DesktopHost::registerMethods(HostRegistry& registry, Services services) {
    using Result = HostRegistry::Result;
    const char* main = C_To_Java::kMainActivity;
    const char* text = "()Ljava/lang/String;";
    // The registered lambda holds its own copy of get, so it stays valid after this method
    // returns; registry is used by reference only while registering.
    auto answer = [&registry, main, text](const char* name, std::function<std::string()> get) {
        registry.registerMethod(main, name, text, [get](int) { return Result{get()}; });
    };
    answer("getId", [this] { return getUserUUID(); });
    answer("getModeVersion", [this] { return getModelVersion(); });
    answer("getModel", [this] { return getModel(); });
    answer("getFacturer", [this] { return getFacturer(); });
    // A desktop has no telephony identity, and none is made up.
    answer("getImei", [] { return std::string(); });
    answer("getImsi", [] { return std::string(); });
    answer("getMyPackageName", [this] { return m_settings.packageName; });
    answer("getMyBuildVersion", [this] { return m_settings.buildVersion; });
    registry.registerMethod(main, "isNetworkConnected", "()Z",
                            [this](int) { return Result{isNetworkConnected()}; });
    // The service is copied into the lambda. An empty one turns the call into a plain empty
    // answer.
    registry.registerMethod(main, "exit", "()V", [exit = services.exit](int) {
        if (exit) exit();
        return Result{};
    });
    registry.registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                            [show = services.showAds](int kind) {
                                if (show) show(kind);
                                return Result{};
                            });
    registry.setAlertHandler(services.alert);
}
