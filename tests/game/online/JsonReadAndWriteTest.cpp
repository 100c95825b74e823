/*
 * Fills the store, turns it into the JSON text sent to the server, and checks names, order and
 * values. The text is then merged into an emptied store and written out again, which must give the
 * same text.
 */
#include "OnlineFixture.h"

#include "game/online/JsonReadAndWrite.h"

#include <rapidjson/document.h>

namespace {

class JsonReadAndWriteTest : public OnlineFixture {};

TEST_F(JsonReadAndWriteTest, TheDocumentListsTheStoreInWireOrderAndRestoresItself) {
    UserDataManager::setUserName("Ann");
    UserDataManager::setUserGold(120, false);
    UserDataManager::setUserHadFairy(100002, true);
    UserDataManager::setUserFairyLevel(100002, 4);
    // Stars end at stage 20, which is why copy21 must be absent below.
    for (int n = 1; n <= 20; ++n) UserDataManager::setUserCopyStar(n, 2);
    UserDataManager::setUserCopyScore(20, 5000);
    UserDataManager::setUserMinerCopyStar(20, 1);
    UserDataManager::setUserCopyScore(220, 6000);
    std::string text = JsonReadAndWrite::getUserCommitData();
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_TRUE(document.IsObject()) << text;
    std::vector<std::string> names;
    for (const auto& m : document.GetObject()) names.push_back(m.name.GetString());
    // Guards the slice of eight names that follows.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 8)),
              (std::vector<std::string>{"name", "head", "Lv", "LvExp", "VipLv", "VipExp", "gold",
                                        "diamond"}));
    EXPECT_EQ(names.back(), "reSignDayNum");
    // Fairy 100002 appears as fairy2. Fairy 3 is not owned, yet it is still listed, with level 0.
    EXPECT_EQ(document["fairy2_Lv"].GetInt(), 4);
    EXPECT_EQ(document["fairy3_Lv"].GetInt(), 0);
    EXPECT_FALSE(document.HasMember("boss19"));  // not a boss stage
    EXPECT_EQ(document["boss20"].GetInt(), 5000);
    EXPECT_EQ(document["boss220"].GetInt(), 6000);
    EXPECT_EQ(document["miner20"].GetInt(), 1);
    EXPECT_FALSE(document.HasMember("copy21"));
    // The same document merged into an empty store gives the same document again.
    wipeStore();
    RequestServer::saveDataToXml(document);
    // Comparing whole texts covers order and formatting as well as values.
    EXPECT_EQ(JsonReadAndWrite::getUserCommitData(), text);
}

}  // namespace
