/*
 * Merges a downloaded player document into the local store so that progress made on this device
 * isn't lost. restoreFromReply unwraps the layers around the document and saveDataToXml merges it,
 * with mergeNumbered doing the fairies and stages. Levels, currencies, props and best scores are
 * written only when the download is higher, the endless rank only when it is better, and the
 * sign-in times only when none is stored. At the end the top bar is refreshed, partly by direct
 * calls and partly by a notification.
 */
#include "game/online/RequestServer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "game/content/DataPool.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/UtilLayer.h"
#include "wire/WireBase64.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>  // std::isfinite for the downloaded VIP money
#include <optional>

namespace {

// Needs an object, which saveDataToXml checks before anything is read. Numbers with a fraction or
// beyond 32 bits count as absent.
std::optional<int> readInt(const rapidjson::Value& object, const std::string& name) {
    auto it = object.FindMember(name.c_str());
    if (it == object.MemberEnd() || !it->value.IsInt()) return std::nullopt;
    return it->value.GetInt();
}

// A value held to lo..hi; nothing when absent, of another type or out of range.
std::optional<int> readInRange(const rapidjson::Value& object, const std::string& name, int lo,
                               int hi) {
    std::optional<int> value = readInt(object, name);
    if (!value || *value < lo || *value > hi) return std::nullopt;
    return value;
}

bool has(const rapidjson::Value& object, const std::string& name) {
    return object.HasMember(name.c_str());
}

// A stage is a boss stage when the texture name in its configuration contains "BOSS" in capitals.
bool isBossStage(int copyId) {
    return DataPool::getInstance()->m_configCopy.getConfigCopyData(copyId).tex.find("BOSS") !=
           std::string::npos;
}

// An absent key reads as 0, so a value of 0 or less is never written for it.
void raiseInt(const std::string& key, std::optional<int> value) {
    if (value && *value > UserXmlEncryption::getUserDataIntegerForKey(key, 0)) {
        UserXmlEncryption::setUserDataIntegerForKey(key, *value);
    }
}

void raiseCopyScore(int scoreId, std::optional<int> score) {
    if (score && *score > UserDataManager::getUserCopyScore(scoreId)) {
        UserDataManager::setUserCopyScore(scoreId, *score);
    }
}

// Stars, fairies and the stages: the part of the merge that walks numbered members.
void mergeNumbered(const rapidjson::Value& doc) {
    for (int n = 1; n <= 16; ++n) {
        // Out-of-range levels are ignored rather than clamped: "fairy3_Lv" of 60 leaves fairy
        // 100003 exactly as it is stored.
        std::optional<int> level = readInRange(doc, "fairy" + std::to_string(n) + "_Lv", 1, 50);
        if (!level) continue;
        int fairyId = 100000 + n;
        // A fairy the player doesn't have counts as level 0, so even a downloaded level 1 is
        // written. This has to be read before the fairy is marked as owned below.
        int stored = UserDataManager::getUserHadFairy(fairyId)
                         ? UserDataManager::getUserFairyLevel(fairyId)
                         : 0;
        if (*level > stored) UserDataManager::setUserFairyLevel(fairyId, *level);
        UserDataManager::setUserHadFairy(fairyId, true);
    }
    for (int n = 1; n <= 200; ++n) {
        std::string copy = "copy" + std::to_string(n);
        std::string miner = "miner" + std::to_string(n);
        // The walk ends at the first number that has neither member, so stages behind a gap in the
        // numbering aren't merged.
        if (!has(doc, copy) && !has(doc, miner)) break;
        bool boss = isBossStage(n);
        if (std::optional<int> stars = readInRange(doc, copy, 0, 3)) {
            UserDataManager::setUserCopyStar(n, *stars);
            if (boss) raiseCopyScore(n, readInRange(doc, "boss" + std::to_string(n), 0, INT32_MAX));
        }
        if (std::optional<int> stars = readInRange(doc, miner, 0, 3)) {
            UserDataManager::setUserMinerCopyStar(n, *stars);
            if (boss) {
                // Mineral stages keep their scores 200 above the normal ones: stage 10 uses
                // "boss10" and score id 10, its mineral version "boss210" and 210. With n ending
                // at 200 the two ranges can't meet.
                raiseCopyScore(n + 200,
                               readInRange(doc, "boss" + std::to_string(n + 200), 0, INT32_MAX));
            }
        }
    }
}

}  // namespace

// The layers are an array, in each element a "userData" string of JSON, in that a "CustomData"
// string of Base64, and in that the document. The result tells whether the outer list was
// readable: "{}" means there is nothing to merge and succeeds, and an element that breaks at an
// inner layer is skipped without making the result false.
bool RequestServer::restoreFromReply(const std::string& msgBody) {
    if (msgBody == "{}") return true;
    rapidjson::Document list;
    list.Parse(msgBody.c_str(), msgBody.size());
    if (list.HasParseError() || !list.IsArray()) return false;
    for (const rapidjson::Value& element : list.GetArray()) {
        if (!element.IsObject()) continue;
        auto userData = element.FindMember("userData");
        if (userData == element.MemberEnd() || !userData->value.IsString() ||
            userData->value.GetStringLength() == 0) {
            continue;
        }
        rapidjson::Document wrapper;
        wrapper.Parse(userData->value.GetString(), userData->value.GetStringLength());
        if (wrapper.HasParseError() || !wrapper.IsObject()) continue;
        auto custom = wrapper.FindMember("CustomData");
        if (custom == wrapper.MemberEnd() || !custom->value.IsString()) continue;
        std::optional<std::string> text = wire::WireBase64::decode(
            std::string_view(custom->value.GetString(), custom->value.GetStringLength()));
        if (!text) continue;
        rapidjson::Document document;
        document.Parse(text->c_str(), text->size());
        if (document.HasParseError() || !document.IsObject()) continue;
        saveDataToXml(document);
    }
    return true;
}

// The name is the test for a usable document: without one, nothing at all is written. Each later
// value is checked by itself, so one bad member doesn't stop the others.
void RequestServer::saveDataToXml(const rapidjson::Value& doc) {
    if (!doc.IsObject()) return;
    auto name = doc.FindMember("name");
    if (name == doc.MemberEnd() || !name->value.IsString()) {
        eng::log("RequestServer: downloaded document without a name; not merged");
        return;
    }
    UserDataManager::setUserName(
        std::string(name->value.GetString(), name->value.GetStringLength()));
    if (std::optional<int> level = readInRange(doc, "Lv", 1, INT32_MAX)) {
        if (*level > UserDataManager::getUserLevel()) UserDataManager::setUserLevel(*level);
    }
    if (std::optional<int> exp = readInRange(doc, "LvExp", 0, INT32_MAX)) {
        if (*exp > UserDataManager::getUserNowExp()) UserDataManager::setUserNowExp(*exp);
    }
    if (std::optional<int> vip = readInRange(doc, "VipLv", 0, 6)) {
        if (*vip > UserDataManager::getUserVipLevel()) UserDataManager::setUserVipLevel(*vip);
    }
    auto vipExp = doc.FindMember("VipExp");
    if (vipExp != doc.MemberEnd() && vipExp->value.IsNumber()) {
        double money = vipExp->value.GetDouble();
        // The range is tested before the cast, since converting a double that doesn't fit an int
        // is undefined. The value is the amount still missing for the next VIP level, so here the
        // smaller one is further along. A fraction is cut off: 12.7 counts as 12.
        if (std::isfinite(money) && money >= 0 && money < double(INT32_MAX) &&
            int(money) < UserDataManager::getUserNeedMoneyToUpdate()) {
            UserDataManager::setUserNeedMoneyToUpdate(int(money));
        }
    }
    if (std::optional<int> gold = readInRange(doc, "gold", 0, INT32_MAX)) {
        int stored = UserDataManager::getUserGold();
        // The setter is given the difference, not the new total: with 300 stored and 500
        // downloaded it gets 200. Diamonds and props below work the same way.
        if (*gold > stored) UserDataManager::setUserGold(*gold - stored, false);
    }
    if (std::optional<int> diamond = readInRange(doc, "diamond", 0, INT32_MAX)) {
        int stored = UserDataManager::getUserDiamond();
        if (*diamond > stored) UserDataManager::setUserDiamond(*diamond - stored, false);
    }
    for (int prop = 0; prop < 3; ++prop) {
        // The document counts props from 1 and the store from 0, so "pro1" belongs to index 0.
        std::optional<int> count = readInRange(doc, "pro" + std::to_string(prop + 1), 0, INT32_MAX);
        int stored = UserDataManager::getUserProNumber(prop);
        if (count && *count > stored) UserDataManager::setUserProNumber(prop, *count - stored);
    }
    mergeNumbered(doc);
    if (std::optional<int> best = readInRange(doc, "infinite", 0, INT32_MAX)) {
        if (*best > UserDataManager::getUserInfiniteScore()) {
            UserDataManager::setUserInfiniteScore(*best);
        }
    }
    // A stored rank of 0 means none yet, so any real rank is better.
    if (std::optional<int> rank = readInRange(doc, "infiniteRank", 1, INT32_MAX)) {
        int stored = UserDataManager::getUserInfiniteRank();
        // A lower rank is better: a downloaded 40 replaces a stored 0 or 60 but not a stored 25.
        if (stored <= 0 || *rank < stored) UserDataManager::setUserInfiniteRank(*rank);
    }
    // KingOfGoldMine is looked at only in a document that also has KingOfDarkCave.
    if (has(doc, "KingOfDarkCave")) {
        raiseInt("KingOfDarkCave", readInRange(doc, "KingOfDarkCave", 0, INT32_MAX));
        raiseInt("KingOfGoldMine", readInRange(doc, "KingOfGoldMine", 0, INT32_MAX));
    }
    if (std::optional<int> days = readInRange(doc, "signDays", 0, INT32_MAX)) {
        if (*days > UtilLayer::getLoadingDate()) UtilLayer::setLoadingDate(*days);
    }
    if (std::optional<int> signTime = readInt(doc, "signTime")) {
        // A time already stored on this device wins; the download just fills an empty one.
        if (*signTime != 0 && UserXmlEncryption::getUserDataIntegerForKey("signTime", 0) == 0) {
            UserXmlEncryption::setUserDataIntegerForKey("signTime", *signTime);
        }
    }
    if (std::optional<int> yearTime = readInt(doc, "yearTime")) {
        // Year, month and the re-sign count belong together. The last two are copied only along
        // with the year, so local and downloaded values don't get mixed.
        if (*yearTime != 0 && UserXmlEncryption::getUserDataIntegerForKey("yearTime", 0) == 0) {
            UserXmlEncryption::setUserDataIntegerForKey("yearTime", *yearTime);
            if (std::optional<int> month = readInt(doc, "monthTime")) {
                UserXmlEncryption::setUserDataIntegerForKey("monthTime", *month);
            }
            if (std::optional<int> days = readInt(doc, "reSignDayNum")) {
                UserXmlEncryption::setUserDataIntegerForKey("reSignDayNum", *days);
            }
        }
    }
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // A reply can be handled while no scene is running or while the scene has no top bar; the
    // store is merged all the same.
    if (scene != nullptr) {
        if (auto* topData = dynamic_cast<TopDataLayer*>(scene->getChildByName("topData"))) {
            topData->refreshLevel();
            topData->refreshVip();
        }
    }
    // Level and VIP were refreshed directly above; gold, diamonds and energy are repainted by the
    // top bar's observer of this name.
    postForCurrentReply("topDataRefreshGoldAndDiamond");
}

// While a reply is being handled, the notification goes through that reply's context, so the
// listener sees it under the right sequence number. Outside of one it goes straight to the
// notification center.
void RequestServer::postForCurrentReply(const char* name) {
    RequestServer* self = existingInstance();
    if (self != nullptr && self->m_handling != nullptr) {
        self->postNotification(*self->m_handling, name);
    } else {
        eng::NotificationCenter::getInstance()->postNotification(name);
    }
}
