/*
 * Checks the analytics calls through two outputs: the static event record and the log lines that
 * the harness captures. Each test builds a new harness, makes calls on the static class and then
 * reads the results back. The exact event counts hold only if the record is empty when a test
 * starts. A key must not show up in the log, whether it was accepted or refused.
 */
#include "game/host/MobClickCpp.h"

#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

class MobClickCppTest : public ::testing::Test {
protected:
    const std::vector<std::string>& logLines() const { return m_world.logLines(); }

private:
    eng::testsupport::GameHarness m_world;
};

TEST_F(MobClickCppTest, TheBuildsKeyIsTwentyFourHexadecimalCharacters) {
    const char* key = umeng::MobClickCpp::getAppKey();
    ASSERT_EQ(std::strlen(key), 24u);
    // isxdigit is undefined for negative values other than EOF, and plain char may be signed,
    // hence the cast.
    for (const char* c = key; *c != '\0'; ++c)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(*c))) << key;
}

TEST_F(MobClickCppTest, StartingLogsTheChannelButNeverTheKey) {
    const char* key = "a1b2c3d4e5f60718293a4b5c";
    umeng::MobClickCpp::doNotCallItFromYourCode(key, "UC");
    EXPECT_TRUE(umeng::MobClickCpp::isStarted());
    ASSERT_EQ(umeng::MobClickCpp::getEvents().size(), 1u);
    EXPECT_EQ(umeng::MobClickCpp::getEvents()[0].name, "start");
    EXPECT_EQ(umeng::MobClickCpp::getEvents()[0].text, "UC");
    // Without a logged line the loop below would pass with nothing checked.
    ASSERT_FALSE(logLines().empty());
    for (const std::string& line : logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(MobClickCppTest, AMalformedKeyLeavesAnalyticsUnstarted) {
    // Empty, too short, 25 characters, and 24 characters with a leading g, which is no hexadecimal
    // digit.
    const char* bad[] = {"", "short", "a1b2c3d4e5f60718293a4b5cd", "g1b2c3d4e5f60718293a4b5c"};
    for (const char* key : bad) {
        umeng::MobClickCpp::doNotCallItFromYourCode(key, "UC");
        EXPECT_FALSE(umeng::MobClickCpp::isStarted()) << key;
    }
    umeng::MobClickCpp::doNotCallItFromYourCode(nullptr, nullptr);
    EXPECT_FALSE(umeng::MobClickCpp::isStarted());
    for (const std::string& line : logLines()) {
        for (const char* key : bad) {
            // find() reports an empty string at position 0 of a line, so the empty key would fail
            // here without being logged. The other keys, the word short among them, must not occur
            // in any line.
            if (*key != '\0') {
                EXPECT_EQ(line.find(key), std::string::npos) << line;
            }
        }
    }
}

TEST_F(MobClickCppTest, EveryCallIsRecordedInOrderWithItsArguments) {
    umeng::MobClickCpp::applicationDidEnterBackground();
    umeng::MobClickCpp::applicationWillEnterForeground();
    umeng::MobClickCpp::setUserLevel(12);
    umeng::MobClickCpp::profileSignIn("2000042");
    umeng::MobClickCpp::startLevel("203");
    umeng::MobClickCpp::finishLevel("203");
    umeng::MobClickCpp::failLevel("4");
    umeng::MobClickCpp::bonus("801", 100, 1.0, 1);
    umeng::MobClickCpp::use("702", 1, 350.0);
    umeng::MobClickCpp::buy("102", 1725, 15.0 / 1725.0);

    // Fields a call has no argument for stay empty or 0. setUserLevel fills both the text and the
    // amount, and only bonus sets a source.
    const struct {
        const char* name;
        const char* text;
        int amount;
        double price;
        int source;
    } expected[] = {
        {"applicationDidEnterBackground", "", 0, 0.0, 0},
        {"applicationWillEnterForeground", "", 0, 0.0, 0},
        {"setUserLevel", "12", 12, 0.0, 0},
        {"profileSignIn", "2000042", 0, 0.0, 0},
        {"startLevel", "203", 0, 0.0, 0},
        {"finishLevel", "203", 0, 0.0, 0},
        {"failLevel", "4", 0, 0.0, 0},
        {"bonus", "801", 100, 1.0, 1},
        {"use", "702", 1, 350.0, 0},
        {"buy", "102", 1725, 15.0 / 1725.0, 0},
    };
    const auto& events = umeng::MobClickCpp::getEvents();
    // Stops the test before expected[i] could be read past its end.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name) << i;
        EXPECT_EQ(events[i].text, expected[i].text) << i;
        EXPECT_EQ(events[i].amount, expected[i].amount) << i;
        EXPECT_DOUBLE_EQ(events[i].price, expected[i].price) << i;
        EXPECT_EQ(events[i].source, expected[i].source) << i;
    }
    EXPECT_EQ(logLines().size(), events.size()) << "one log line per call";

    umeng::MobClickCpp::clearEvents();
    EXPECT_TRUE(umeng::MobClickCpp::getEvents().empty());
}

}  // namespace
