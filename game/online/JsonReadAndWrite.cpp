/*
 * Streams the player's progress into one flat JSON object, so the order of the writer calls is the
 * order of the members in the text. Most values come from UserDataManager and a few are read by
 * key from UserXmlEncryption, while the stage configuration in DataPool decides which stages also
 * carry a score.
 */
#include "game/online/JsonReadAndWrite.h"

#include "game/content/DataPool.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/UtilLayer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string JsonReadAndWrite::getUserCommitData() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto number = [&writer](const std::string& name, int value) {
        writer.Key(name.c_str(), rapidjson::SizeType(name.size()));
        writer.Int(value);
    };
    // The JSON member takes the same name as the store key, so changing a name in a call changes
    // both what is read and what is sent.
    auto stored = [&number](const char* key, int defaultValue) {
        number(key, UserXmlEncryption::getUserDataIntegerForKey(key, defaultValue));
    };
    writer.StartObject();
    std::string name = UserDataManager::getUserName();
    writer.Key("name");
    writer.String(name.c_str(), rapidjson::SizeType(name.size()));
    number("head", UserDataManager::getUserChoosedHead());
    number("Lv", UserDataManager::getUserLevel());
    number("LvExp", UserDataManager::getUserNowExp());
    number("VipLv", UserDataManager::getUserVipLevel());
    number("VipExp", UserDataManager::getUserNeedMoneyToUpdate());
    number("gold", UserDataManager::getUserGold());
    number("diamond", UserDataManager::getUserDiamond());
    // The store counts props from 0 and the document from 1: prop 0 becomes "pro1" and prop 2
    // becomes "pro3".
    for (int prop = 0; prop < 3; ++prop) {
        number("pro" + std::to_string(prop + 1), UserDataManager::getUserProNumber(prop));
    }
    for (int n = 1; n <= 16; ++n) {
        int fairyId = 100000 + n;
        // A fairy the player does not have is still written, with level 0, so all sixteen members
        // are present. For n = 3 the store is asked about 100003 and the member is "fairy3_Lv".
        int level = UserDataManager::getUserHadFairy(fairyId)
                        ? UserDataManager::getUserFairyLevel(fairyId)
                        : 0;
        number("fairy" + std::to_string(n) + "_Lv", level);
    }
    const ConfigCopy& copies = DataPool::getInstance()->m_configCopy;
    for (int n = 1; n <= 200; ++n) {
        int stars = UserDataManager::getUserCopyStar(n);
        int mineralStars = UserDataManager::getUserMinerCopyStar(n);
        if (stars <= 0 && mineralStars <= 0) break;
        // One flag, taken from the stage's picture name, serves both modes. A BOSS stage 7 with 0
        // stars and 2 mineral stars writes "miner7" and "boss207", but neither "copy7" nor
        // "boss7".
        bool boss = copies.getConfigCopyData(n).tex.find("BOSS") != std::string::npos;
        if (stars > 0) {
            number("copy" + std::to_string(n), stars);
            if (boss) number("boss" + std::to_string(n), UserDataManager::getUserCopyScore(n));
        }
        if (mineralStars > 0) {
            number("miner" + std::to_string(n), mineralStars);
            // The mineral best score is kept under the stage id + 200, as the server knows it.
            if (boss) {
                number("boss" + std::to_string(n + 200),
                       UserDataManager::getUserCopyScore(n + 200));
            }
        }
    }
    number("infinite", UserDataManager::getUserInfiniteScore());
    number("infiniteRank", UserDataManager::getUserInfiniteRank());
    stored("KingOfDarkCave", 0);
    stored("KingOfGoldMine", 0);
    number("signDays", UtilLayer::getLoadingDate());
    stored("signTime", 0);
    stored("yearTime", 0);
    stored("monthTime", 0);
    // Falls back to 1 when the key is absent, where the other stored keys fall back to 0.
    stored("reSignDayNum", 1);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
