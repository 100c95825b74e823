/*
 * Checks that class-wide state which outlives single objects goes back to what a new process would
 * have, both through GameWorld::reset and from one harness to the next. Each table row pairs a
 * change with a test for freshness, and both parameterized tests run over every row. A new piece
 * of static state is covered by adding a row.
 */
#include "game/app/CommonActionLayer.h"
#include "game/app/GameWorld.h"
#include "game/app/StartLayer.h"
#include "game/content/DataPool.h"
#include "game/host/HostRegistry.h"
#include "game/host/MobClickCpp.h"
#include "game/online/RequestServer.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A piece of the game's class-wide state: dirty changes it, isFresh tells whether it is as a
// new process has it.
struct WorldCase {
    const char* name;
    std::function<void()> dirty;
    std::function<bool()> isFresh;
};

void PrintTo(const WorldCase& c, std::ostream* out) {
    *out << c.name;
}

class GameWorldReset : public ::testing::TestWithParam<WorldCase> {};

TEST_P(GameWorldReset, PutsItBackAsAtTheStart) {
    const WorldCase& c = GetParam();
    eng::testsupport::GameHarness harness;
    ASSERT_TRUE(c.isFresh()) << c.name << ": fresh in a new harness";
    c.dirty();
    // Without this check a row whose change went unnoticed by isFresh would pass even if reset did
    // nothing.
    ASSERT_FALSE(c.isFresh()) << c.name << ": changed by the test";
    GameWorld::reset();
    EXPECT_TRUE(c.isFresh()) << c.name;
}

// What one harness leaves is gone when the next one starts, whatever the test did last.
TEST_P(GameWorldReset, NothingReachesTheNextHarness) {
    const WorldCase& c = GetParam();
    {
        // The inner block destroys the first harness before the second is built, so the two never
        // exist together. The state is left dirty on purpose, with no reset in the test body.
        eng::testsupport::GameHarness harness;
        c.dirty();
    }
    eng::testsupport::GameHarness next;
    EXPECT_TRUE(c.isFresh()) << c.name;
}

// The scale flag is the one switch that is fresh when true, so its row sets false and its check is
// not negated.
INSTANTIATE_TEST_SUITE_P(
    GameWorld, GameWorldReset,
    ::testing::Values(
        WorldCase{"the server address",
                  [] { RequestServer::setServerUrl("http://10.1.2.3:9/gameserver/OpenAPI"); },
                  [] { return RequestServer::getServerUrl() == RequestServer::kDefaultServerUrl; }},
        WorldCase{"the analytics record and its start",
                  [] {
                      umeng::MobClickCpp::doNotCallItFromYourCode("0123456789abcdef01234567",
                                                                  "tests");
                  },
                  [] {
                      // Both halves must hold: a leftover start and a leftover event each count as
                      // not fresh.
                      return !umeng::MobClickCpp::isStarted() &&
                             umeng::MobClickCpp::getEvents().empty();
                  }},
        WorldCase{
            "the stage tables",
            [] {
                // The single item has 1 both as its id and as its map_id, so the lookup for 1
                // finds something until the tables are emptied.
                DataPool::getInstance()->loadFromXml(
                    "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy></basedata>", false);
            },
            [] { return DataPool::getInstance()->m_configCopy.getConfigCopyDataList(1).empty(); }},
        WorldCase{"the advertisements asked for",
                  [] { HostRegistry::getInstance()->markAdsRequested(3); },
                  [] { return !HostRegistry::getInstance()->isAdsRequested(3); }},
        WorldCase{"the popups' scale flag", [] { CommonActionLayer::setScaleSize(false); },
                  [] { return CommonActionLayer::isScaleSize(); }},
        WorldCase{"the title's new day", [] { StartLayer::m_bIsNewDay = true; },
                  [] { return !StartLayer::m_bIsNewDay; }}),
    eng::testsupport::CaseName());

}  // namespace
