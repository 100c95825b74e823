/*
 * Checks the desktop host at two levels: directly, by building a DesktopHost over small
 * hand-written system files, and through the C_To_Java bridge once the host has registered its
 * methods. The fixture points the host's file settings into the harness's writable folder, so a
 * test writes what it needs, builds a fresh host and compares its answers. A file that is absent
 * is a valid input here and selects a fallback. Route parsing is also tested as a plain function
 * over table text, before one test joins the tables with the interface files.
 */
#include "desktop/DesktopHost.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

const std::string kMachineId = "0123456789abcdef0123456789abcdef";
const std::string kOtherId = "fedcba9876543210fedcba9876543210";

// Column order of the IPv4 rows below. The parser is given this line too, so it has to pass over
// it without taking it for a route.
const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// The settings start from the defaults, and SetUp then redirects the paths one by one. A new path
// setting has to be redirected there as well, or tests would read the real machine.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine.getWritableDir();
        settings = DesktopHost::defaultSettings();
        settings.machineIdFiles = {dir + "machine-id", dir + "dbus-machine-id"};
        settings.keptIdFile = dir + "host-id";
        settings.osReleaseFile = dir + "os-release";
        settings.dmiDir = dir + "dmi";
        settings.routeFile = dir + "route";
        settings.ipv6RouteFile = dir + "ipv6_route";
        settings.netClassDir = dir + "net";
    }
    // Creates the parent folders first, so a nested name such as "net/eth0/flags" works. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // a host reads it. A second write to the same name replaces the content.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // An interface under the fixture's /sys/class/net.
    void addInterface(const std::string& name, const char* flags, const char* state) {
        write("net/" + name + "/flags", std::string(flags) + "\n");
        write("net/" + name + "/operstate", std::string(state) + "\n");
    }

    eng::testsupport::GameHarness engine;
    std::string dir;
    DesktopHost::Settings settings;
};

// isxdigit also accepts A to F, hence the separate upper-case test. An empty text passes, so
// callers check the length as well.
bool isLowerHex(const std::string& text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(c)) return false;
    }
    return true;
}

// The literal pins the derivation: another key text, digest or length would give players a new
// device id. A SHA-256 value has 64 hex digits and the id has 16. The last check makes sure the id
// is not simply a piece of the machine id.
TEST_F(DesktopHostTest, TheDeviceIdIsAKeyedDigestOfTheMachineId) {
    const std::string id = DesktopHost::deviceIdFor(kMachineId);
    EXPECT_EQ(id, "89cf6ee63b356217") << "HMAC-SHA256(machine id, \"Gemwall device id\")";
    EXPECT_EQ(id.size(), 16u);
    EXPECT_TRUE(isLowerHex(id));
    EXPECT_EQ(DesktopHost::deviceIdFor(kMachineId), id);
    EXPECT_NE(DesktopHost::deviceIdFor(kOtherId), id);
    EXPECT_EQ(kMachineId.find(id), std::string::npos);
}

// The list order decides. With just the second file present its id is used, then the first file
// takes over, and when that holds nothing but a newline the second wins again. Each step builds a
// new host, so no earlier answer can carry over.
TEST_F(DesktopHostTest, TheMachineIdComesFromTheFirstFileThatHoldsOne) {
    write("dbus-machine-id", kOtherId + "\n");
    EXPECT_EQ(DesktopHost(settings).getUserUUID(), DesktopHost::deviceIdFor(kOtherId));
    write("machine-id", kMachineId + "\n");
    EXPECT_EQ(DesktopHost(settings).getUserUUID(), DesktopHost::deviceIdFor(kMachineId));
    write("machine-id", "\n");
    EXPECT_EQ(DesktopHost(settings).getUserUUID(), DesktopHost::deviceIdFor(kOtherId))
        << "an empty file holds no id";
    // A machine id was found each time, so the random fallback must not have left its file behind.
    EXPECT_FALSE(std::filesystem::exists(settings.keptIdFile));
}

// The first host makes the id and saves it, and the second one reads it back. Deleting the file
// leads to a different id, which shows that the value is random and not derived from the machine.
TEST_F(DesktopHostTest, WithoutAMachineIdARandomOneIsMadeOnceAndKept) {
    const std::string first = DesktopHost(settings).getUserUUID();
    ASSERT_TRUE(std::filesystem::exists(settings.keptIdFile));
    struct stat info {};
    ASSERT_EQ(stat(settings.keptIdFile.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the kept id is the user's alone";
    EXPECT_EQ(DesktopHost(settings).getUserUUID(), first);
    EXPECT_EQ(first.size(), 16u);
    std::filesystem::remove(settings.keptIdFile);
    EXPECT_NE(DesktopHost(settings).getUserUUID(), first);
}

// NAME comes first in the file but PRETTY_NAME must be chosen, with its quotes removed. The DMI
// values lose their trailing newline.
TEST_F(DesktopHostTest, SystemNamesComeFromOsReleaseAndDmi) {
    write("os-release",
          "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    write("dmi/product_name", "ThinkPad X1\n");
    write("dmi/sys_vendor", "LENOVO\n");
    DesktopHost host(settings);
    EXPECT_EQ(host.getModelVersion(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(host.getModel(), "ThinkPad X1");
    EXPECT_EQ(host.getFacturer(), "LENOVO");
}

TEST_F(DesktopHostTest, WithoutThoseFilesTheKernelNamesTheSystem) {
    DesktopHost host(settings);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(host.getModelVersion().rfind("Linux ", 0), 0u) << host.getModelVersion();
    EXPECT_FALSE(host.getModel().empty()) << "the machine's architecture";
    EXPECT_EQ(host.getFacturer(), "");
}

// One pair of routing tables as text, with the answer expected from both together.
struct RouteCase {
    const char* name;
    std::string ipv4, ipv6;
    bool connected;
};

// googletest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

class RouteTables : public ::testing::TestWithParam<RouteCase> {};

// The interface check is passed in as a function, so the table rules are tested without any
// interface files.
TEST_P(RouteTables, OnlyADefaultRouteThroughAUsableInterfaceCounts) {
    const RouteCase& c = GetParam();
    auto usable = [](const std::string& name) { return name == "eth0" || name == "wlan0"; };
    EXPECT_EQ(DesktopHost::hasDefaultRoute(c.ipv4, c.ipv6, usable), c.connected) << c.name;
}

// Fields are destination, prefix length, source, source length, next hop, metric, reference count,
// use count, flags and device. Zero destination with length 00 is the default route, and flags 3
// are up (1) plus gateway (2).
const std::string kV6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
// Also all zeros with length 00, but it sits on lo and its flags contain 0x200, the kernel's
// reject bit. A match on the destination alone would wrongly count it.
const std::string kV6Unreachable =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// Prefix length 40 is hex for 64, so this is a link-local network and not a default route.
const std::string kV6Local =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n";

// An IPv4 default route has destination and mask 00000000. Flags 0003 are up (1) plus gateway (2),
// while 0002 lacks the up bit and must not count. The local row has mask 00FFFFFF, so it reaches
// one network only. The docker0 row is a proper default route that fails just on the interface
// check.
INSTANTIATE_TEST_SUITE_P(
    DesktopHost, RouteTables,
    ::testing::Values(
        RouteCase{"default",
                  std::string(kRouteHeader) +
                      "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
                  "", true},
        RouteCase{"local network only",
                  std::string(kRouteHeader) +
                      "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                  kV6Local, false},
        RouteCase{"default through an unusable interface",
                  std::string(kRouteHeader) +
                      "docker0\t00000000\t010011AC\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
                  "", false},
        RouteCase{"default route that is down",
                  std::string(kRouteHeader) +
                      "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
                  "", false},
        RouteCase{"ipv6 default only", kRouteHeader, kV6Default, true},
        RouteCase{"ipv6 unreachable default", kRouteHeader, kV6Unreachable + kV6Local, false},
        RouteCase{"empty tables", "", "", false},
        RouteCase{"garbage", "not a table\n\x01\x02 zz\n", "1 2 3\n", false}),
    eng::testsupport::CaseName());

// The route stays good while the interface varies. Bit 0x1 of the flags means up: 0x1003 has it
// and 0x1002 does not. 0x9 is up plus loopback (0x8), so it fails although its state "unknown" is
// accepted for 0x1003. Both files are rewritten on each pass.
TEST_F(DesktopHostTest, TheNetworkStateReadsTheTablesAndTheInterfaces) {
    write("route", std::string(kRouteHeader) +
                       "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    write("ipv6_route", "");
    struct Case {
        const char* flags;
        const char* state;
        bool connected;
    };
    for (const Case& c : {Case{"0x1003", "up", true}, Case{"0x1003", "unknown", true},
                          Case{"0x1003", "down", false}, Case{"0x1002", "up", false},
                          Case{"0x9", "unknown", false}}) {
        addInterface("eth0", c.flags, c.state);
        EXPECT_EQ(DesktopHost(settings).isNetworkConnected(), c.connected) << c.flags << c.state;
    }
    // Back to a connected state, so that the false answers below can come only from the offline
    // setting and then from the interface name.
    addInterface("eth0", "0x1003", "up");
    settings.offline = true;
    EXPECT_FALSE(DesktopHost(settings).isNetworkConnected()) << "--offline";
    settings.offline = false;
    // The interface name becomes part of a path under the net folder, so a name with "../" must
    // count as unusable.
    write("route", std::string(kRouteHeader) +
                       "../x\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    EXPECT_FALSE(DesktopHost(settings).isNetworkConnected()) << "no path out of the folder";
}

// The calls go through C_To_Java, so a method name or signature that does not match between the
// bridge and registerMethods shows up here. The id file has no newline and PRETTY_NAME has no
// quotes, two forms the earlier tests leave out. The route table holds just its header, hence not
// connected.
TEST_F(DesktopHostTest, TheBridgeReachesEveryDesktopMethod) {
    write("machine-id", kMachineId);
    write("os-release", "PRETTY_NAME=Testix 1\n");
    write("route", kRouteHeader);
    // The services capture these three locals by reference, so they have to outlive the bridge
    // calls below.
    int exits = 0;
    std::vector<int> ads;
    std::vector<std::string> alerts;
    DesktopHost host(settings);
    DesktopHost::Services services;
    services.exit = [&exits] { ++exits; };
    services.showAds = [&ads](int kind) { ads.push_back(kind); };
    services.alert = [&alerts](const std::string& t, const std::string& m) {
        alerts.push_back(t + "|" + m);
    };
    host.registerMethods(*HostRegistry::getInstance(), services);

    EXPECT_EQ(C_To_Java::getUserUUID(), DesktopHost::deviceIdFor(kMachineId));
    EXPECT_EQ(C_To_Java::getModelVersion(), "Testix 1");
    EXPECT_EQ(C_To_Java::getImei(), "");
    EXPECT_EQ(C_To_Java::getImsi(), "");
    EXPECT_EQ(C_To_Java::getMyPackageName(), "com.Lowmark.Moonbrook");
    EXPECT_FALSE(C_To_Java::getMyBuildVersion().empty());
    EXPECT_FALSE(C_To_Java::getIsConnectNet());
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_CountDown);
    C_To_Java::exitGame();
    C_To_Java::showSystemAlert("T", "M");
    // The reward kind arrives as its number: CountDown is 4.
    EXPECT_EQ(ads, std::vector<int>{4});
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(alerts, std::vector<std::string>{"T|M"});
    EXPECT_FALSE(engine.hasLogLine("openPhoto:NOT function"));
    // Neither the raw machine id nor the id derived from it may reach the log.
    EXPECT_FALSE(engine.hasLogLine(kMachineId));
    EXPECT_FALSE(engine.hasLogLine(DesktopHost::deviceIdFor(kMachineId)));
}

// Keeps the first 8 of the 64 hex digits; "abc" is the standard SHA-256 test input. An empty text
// gives an empty result, so a reader can tell a missing value from a hidden one.
TEST(DesktopHostDigest, ShortDigestIsTheStartOfSha256) {
    EXPECT_EQ(DesktopHost::shortDigest("abc"), "ba7816bf");
    EXPECT_EQ(DesktopHost::shortDigest(""), "");
}

}  // namespace
