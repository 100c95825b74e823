#pragma once

#include "BattleFixture.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/battle/PodbotData.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <fstream>

// The fairy level table of the arena tests, level 1 only: green 1 slows by half for 4 s,
// blue 2 by 0.3 for 3 s, yellow 2 and blue 4 hold for 2 s, yellow 1, green 2 and red 4 run
// 5 s.
inline const char* arenaFairyLevels() {
    return R"({
 "100001": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 3,
             "Skill_Percent": 0, "Skill_Time": 0}],
 "100002": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 80,
             "Skill_Percent": 0.5, "Skill_Time": 4}],
 "100003": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 0,
             "Skill_Percent": 0, "Skill_Time": 5}],
 "100005": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 40,
             "Skill_Percent": 0.3, "Skill_Time": 3}],
 "100006": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 0,
             "Skill_Percent": 0.1, "Skill_Time": 5}],
 "100007": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 50,
             "Skill_Percent": 0, "Skill_Time": 2}],
 "100013": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 0,
             "Skill_Percent": 0, "Skill_Time": 2}],
 "100016": [{"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 0,
             "Skill_Percent": 0.2, "Skill_Time": 5}]
})";
}

// Puts the arena fairy level table in a folder searched before the shipped tables.
inline void useArenaFairyLevels(const eng::TemporaryDirectory& folder) {
    std::ofstream(folder / "fairyUpdate.json") << arenaFairyLevels();
    eng::FileUtils::getInstance()->addSearchPath(folder.path(), true);
}

// An arena fight against an opponent of `level` (its board moves every (63 - level) / 13 s:
// 2.0 s at level 37, 4.76 s at level 1) whose only fairy is blue 1 at level 1, with the
// player's fairies at level 1 and the fairy table above. The fight has begun when it is made.
struct ArenaBattle {
    eng::testsupport::GameHarness harness;
    eng::TemporaryDirectory tables{"gemwall-arena"};
    GameScene* scene = nullptr;
    PodbotData* opponent = nullptr;

    explicit ArenaBattle(int level) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/GameWorld");
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/PvpTopNode");
        useArenaFairyLevels(tables);
        srand48(7);
        harness.setClock(1700000000);
        const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy>" +
                                MonsterFixture::monsterRecords() + oneMonster() + "</basedata>";
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        arenaRankData record;
        record.name = "rival";
        record.uId = "rival-1";
        record.level = level;
        record.fairyIds = {100001, 0, 0, 0};
        record.fairyLevels = {1, 0, 0, 0};
        RequestServer::getInstance()->setArenaRankData(1, record);
        UserXmlEncryption::setUserDataIntegerForKey("challengeRank", 1);
        eng::UserDefault::getInstance()->setBoolForKey("IsSkillClose", false);
        BattleRun::loadBattleSheets();
        BattleRun::loadArenaSheets();
        scene = GameScene::create(-1, false, true, false);
        EXPECT_NE(scene, nullptr);
        harness.runScene(scene);
        harness.step();
        opponent = scene->getSkillLayer()->getPodbotData();
        EXPECT_NE(opponent, nullptr);
        until([&] { return scene->getOpponentMoveInterval() > 0.0f; });
    }

    bool until(const std::function<bool()>& done, float maxSec = 10.0f) {
        return stepUntil(harness, done, maxSec);
    }
    void seconds(float s) { harness.stepSeconds(s, 0.05f); }
    float base() const { return scene->getOpponentBoard()->getAutoMoveInterval(); }
};
