/*
 * Checks when a stage and its mineral counterpart are locked, which depends on the stars saved for
 * the stage before it. Each test starts from a reset world and an empty writable folder, saves
 * stars through the static UserDataManager setters, builds a CopyData from a nearly empty record
 * and asks it for its locks.
 */
#include "game/content/CopyData.h"

#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/player/UserDataManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include "tests/support/CaseName.h"

#include <climits>

namespace {

// A fresh, empty player store in a temporary writable folder.
class CopyDataLocks : public ::testing::Test {
protected:
    // The resets clear what earlier tests left in the singletons. The path is set after them, so
    // that the stars of this test go to its own folder.
    void SetUp() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
        eng::FileUtils::getInstance()->setWritablePath(folder.path());
    }
    void TearDown() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }

    // Only the id and the map are filled in, so a lock result here can come from nothing but the
    // stage id and the saved stars.
    static CopyData stage(int id) {
        ConfigCopyData record;
        record.id = id;
        record.map_id = 1;
        return CopyData(record);
    }

    // Being a member, the folder outlives TearDown, so it still exists while the world and the
    // engine are reset.
    TempFolder folder;
};

struct LockCase {
    const char* name;
    int stageId;
    int previousStars;
    int previousMineralStars;
    bool locked;
    bool minerLocked;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

class LockRules : public CopyDataLocks, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockRules, FollowThePreviousStage) {
    const LockCase& c = GetParam();
    // Stage 1 and below have no previous stage to give stars to. The check also keeps stageId - 1
    // from overflowing for INT_MIN.
    if (c.stageId > 1) {
        UserDataManager::setUserCopyStar(c.stageId - 1, c.previousStars);
        UserDataManager::setUserMinerCopyStar(c.stageId - 1, c.previousMineralStars);
    }
    CopyData copy = stage(c.stageId);
    EXPECT_EQ(copy.isLocked(), c.locked) << c.name;
    EXPECT_EQ(copy.isMinerLocked(), c.minerLocked) << c.name;
}

// The two locks are independent: with 0 normal and 3 mineral stars on stage 1, stage 2 stays
// locked while its mineral stage is open. Negative stars count as not won, and negative ids are
// locked.
INSTANTIATE_TEST_SUITE_P(CopyData, LockRules,
                         ::testing::Values(LockCase{"first stage", 1, 0, 0, false, false},
                                           LockCase{"previous stage not won", 2, 0, 0, true, true},
                                           LockCase{"previous stage won", 2, 1, 0, false, true},
                                           LockCase{"previous mineral stage won", 2, 0, 3, true,
                                                    false},
                                           LockCase{"both won", 41, 3, 2, false, false},
                                           LockCase{"negative stars", 7, -1, -2, true, true},
                                           LockCase{"negative id", -5, 0, 0, true, true},
                                           LockCase{"smallest id", INT_MIN, 0, 0, true, true}),
                         eng::testsupport::CaseName());

TEST_F(CopyDataLocks, SecondStageOpensWithTheFirstStar) {
    CopyData second = stage(2);
    EXPECT_TRUE(second.isLocked());
    UserDataManager::setUserCopyStar(1, 1);
    // The same object now answers differently, so the lock is worked out from the saved stars at
    // each call and not fixed when the CopyData is built.
    EXPECT_FALSE(second.isLocked());
    // Stars of another stage do not open it.
    EXPECT_TRUE(stage(3).isLocked());
}

}  // namespace
