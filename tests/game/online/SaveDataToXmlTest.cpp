/*
 * Tests how a downloaded document is merged into the player store, by handing parsed JSON straight
 * to the client with no server involved. Each case fills an empty store, merges one document and
 * checks the result, so a rule is shown by the pair of stored and downloaded values. Values out of
 * range are not all treated alike: a level is cut to its limit, while VIP and fairy levels are
 * refused.
 */
#include "OnlineFixture.h"

#include "game/screens/UtilLayer.h"

#include <rapidjson/document.h>

#include <functional>

namespace {

struct MergeCase {
    const char* name;
    std::function<void()> stored;  // the store before the merge
    // Only a pointer is kept, so the text has to live until the loop has parsed it; literals do.
    const char* document;          // the downloaded document
    std::function<void()> check;
};

class SaveDataToXml : public OnlineFixture {};

TEST_F(SaveDataToXml, MergesByTheRulesAndHoldsValuesToTheirRanges) {
    // Level 60 is stored as 50, but VIP 9 leaves the stored 2 alone. For gold the larger side
    // wins: 800 against 500 stays 800, and 300 against 500 becomes 500.
    const MergeCase cases[] = {
        {"level held at 50", [] {}, R"({"name":"A","Lv":60})",
         [] { EXPECT_EQ(UserDataManager::getUserLevel(), 50); }},
        {"gold: the larger stays (800 stored)", [] { UserDataManager::setUserGold(800, false); },
         R"({"name":"A","gold":500})", [] { EXPECT_EQ(UserDataManager::getUserGold(), 800); }},
        {"gold: the larger stays (300 stored)", [] { UserDataManager::setUserGold(300, false); },
         R"({"name":"A","gold":500})", [] { EXPECT_EQ(UserDataManager::getUserGold(), 500); }},
        {"negative diamonds ignored", [] { UserDataManager::setUserDiamond(5, false); },
         R"({"name":"A","diamond":-50})", [] { EXPECT_EQ(UserDataManager::getUserDiamond(), 5); }},
        {"VIP only when strictly larger and 0..6", [] { UserDataManager::setUserVipLevel(2); },
         R"({"name":"A","VipLv":9})", [] { EXPECT_EQ(UserDataManager::getUserVipLevel(), 2); }},
        {"VIP raised", [] {}, R"({"name":"A","VipLv":3})",
         [] { EXPECT_EQ(UserDataManager::getUserVipLevel(), 3); }},
        {"fairy level 1..50 and owned", [] {},
         R"({"name":"A","fairy5_Lv":7,"fairy6_Lv":70,"fairy7_Lv":0})",
         [] {
             // The number in the key is added to 100000, so fairy5_Lv belongs to fairy 100005.
             // Levels 70 and 0 lie outside 1..50, and those fairies are not even marked as owned.
             EXPECT_TRUE(UserDataManager::getUserHadFairy(100005));
             EXPECT_EQ(UserDataManager::getUserFairyLevel(100005), 7);
             EXPECT_FALSE(UserDataManager::getUserHadFairy(100006));
             EXPECT_FALSE(UserDataManager::getUserHadFairy(100007));
         }},
        {"stars 0..3 and the walk stops at a gap", [] {},
         R"({"name":"A","copy1":3,"copy2":5,"miner2":1,"copy4":2})",
         [] {
             // copy2 is 5 and therefore not stored, yet miner2 of the same stage is. copy3 is
             // missing, so copy4 is never reached.
             EXPECT_EQ(UserDataManager::getUserCopyStar(1), 3);
             EXPECT_EQ(UserDataManager::getUserCopyStar(2), 0);
             EXPECT_EQ(UserDataManager::getUserMinerCopyStar(2), 1);
             EXPECT_EQ(UserDataManager::getUserCopyStar(4), 0);
         }},
        {"mineral boss score under stage + 200",
         [] { UserDataManager::setUserCopyScore(220, 100); },
         [] {
             // Static, because the pointer returned from this lambda has to outlive the call. All
             // of copy1 to copy20 are written, since a gap would stop the walk before stage 20.
             static std::string text = R"({"name":"A")";
             for (int n = 1; n <= 20; ++n) text += ",\"copy" + std::to_string(n) + "\":1";
             text += R"(,"miner20":2,"boss20":700,"boss220":900})";
             return text.c_str();
         }(),
         [] {
             // The number after "boss" is the score id itself: boss20 is the normal stage, and
             // boss220 is its mineral form, where 900 replaces the stored 100.
             EXPECT_EQ(UserDataManager::getUserCopyScore(20), 700);
             EXPECT_EQ(UserDataManager::getUserCopyScore(220), 900);
             EXPECT_EQ(UserDataManager::getUserMinerCopyStar(20), 2);
         }},
        {"no name: nothing merged", [] {}, R"({"gold":999,"Lv":9})",
         [] {
             // These are the values of an empty store; a document without a name must not change
             // them, even though its gold and level are valid.
             EXPECT_EQ(UserDataManager::getUserGold(), 0);
             EXPECT_EQ(UserDataManager::getUserLevel(), 1);
         }},
        {"wrong types skipped", [] {}, R"({"name":"A","gold":"999","Lv":2.5,"infinite":[1]})",
         [] {
             // A number in quotes, a fraction and an array are each skipped on their own, without
             // being converted: "999" does not become 999, nor 2.5 become 2.
             EXPECT_EQ(UserDataManager::getUserGold(), 0);
             EXPECT_EQ(UserDataManager::getUserLevel(), 1);
             EXPECT_EQ(UserDataManager::getUserInfiniteScore(), 0);
         }},
        {"endless rank: a real rank beats none", [] {},
         R"({"name":"A","infinite":40,"infiniteRank":9})",
         [] {
             // The wiped store has no rank, so the downloaded 9 must not lose against that empty
             // value.
             EXPECT_EQ(UserDataManager::getUserInfiniteScore(), 40);
             EXPECT_EQ(UserDataManager::getUserInfiniteRank(), 9);
         }},
        {"sign-in: days raised, times taken only when none",
         [] {
             // Four days against six in the document gives six, while signTime already holds 77
             // and so keeps it against 88.
             UtilLayer::setLoadingDate(4);
             UserXmlEncryption::setUserDataIntegerForKey("signTime", 77);
         },
         R"({"name":"A","signDays":6,"signTime":88,"yearTime":2026,"monthTime":12,"reSignDayNum":3})",
         [] {
             EXPECT_EQ(UtilLayer::getLoadingDate(), 6);
             EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("signTime", 0), 77);
             // The fallback passed to each getter differs from the expected value, so a key that
             // was not stored fails the check.
             EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("yearTime", 0), 2026);
             EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("monthTime", 0), 12);
             EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("reSignDayNum", 1), 3);
         }},
    };
    for (const MergeCase& c : cases) {
        // Adds the case name to failures inside the check lambdas, which do not print it
        // themselves.
        SCOPED_TRACE(c.name);
        // The order matters: the wipe removes the last case's values, and only then does this case
        // store its own.
        wipeStore();
        c.stored();
        rapidjson::Document document;
        document.Parse(c.document);
        // A typing error in a document ends the test here, before it could pass for a merge that
        // changed nothing.
        ASSERT_FALSE(document.HasParseError());
        RequestServer::saveDataToXml(document);
        c.check();
    }
}

}  // namespace
