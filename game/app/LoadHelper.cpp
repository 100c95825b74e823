/*
 * Registers the resource folders, fills the data pool from the base data and the text table, and
 * can do that reading on a background thread. startDataLoad hands loadData to the thread and
 * finishDataLoad collects it; both work on one shared loader, whose joinable thread means a load
 * is still to be collected and whose flag means the reading is done. loadUserData builds on the
 * tables, so it has to come after the load has been collected.
 */
#include "game/app/LoadHelper.h"

#include "engine/assets/FileUtils.h"
#include "game/content/DataPool.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace LoadHelper {

namespace {

// The loader thread of startDataLoad. Made after the data pool, so at the end of the
// process it is joined before the pool goes: a run stopped during the loading ends cleanly.
struct DataLoader {
    std::thread thread;
    // Atomic because the main thread polls it while the loader thread may be setting it.
    std::atomic<bool> loaded{false};
    // Destroying a std::thread that is still joinable calls std::terminate, so an uncollected load
    // has to be joined here.
    ~DataLoader() {
        if (thread.joinable()) thread.join();
    }
};

DataLoader& dataLoader() {
    static DataLoader loader;
    return loader;
}

}  // namespace

void loadSearchPathes() {
    static const char* const kPaths[] = {"sound",
                                         "gameData",
                                         "animation",
                                         "animation/gameRelive",
                                         "ui",
                                         "fairySkillAnimation",
                                         "fairySkillAnimation/magicCircle",
                                         "monsterAnimation",
                                         "MonsterSkillAnimation",
                                         "ui/CommonResources",
                                         "ui/DailySign",
                                         "ui/DailyTask",
                                         "ui/Default",
                                         "ui/FairyHome",
                                         "ui/FightGame",
                                         "ui/GameOver",
                                         "ui/GamePause",
                                         "ui/GameSet",
                                         "ui/GameStart",
                                         "ui/GameWorld",
                                         "ui/Infinite",
                                         "ui/Loading",
                                         "ui/normal",
                                         "ui/SelectFairy",
                                         "ui/SelectHead",
                                         "ui/selectLevel",
                                         "ui/SelectMode",
                                         "ui/Shop",
                                         "ui/TopData",
                                         "ui/TurnTable",
                                         "ui/LevelUp",
                                         "ui/GoldMiner",
                                         "ui/Prompt",
                                         "ui/UserView",
                                         "ui/RankView",
                                         "ui/GameHelp",
                                         "ui/NoviceGuide",
                                         "ui/RewardView",
                                         "ui/Achieve",
                                         "ui/PvpTopNode",
                                         "ui/HintWindow",
                                         "ui/ChallengeBoss",
                                         "ui/Announcement",
                                         "ui/GiftExchange"};
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (const char* path : kPaths) files->addSearchPath(path);
}

// When started by startDataLoad this runs off the main thread, so a step added here must not need
// the main thread. The flag reaches the base data only.
void loadData(bool flag) {
    loadBaseData("basedata.mpp", flag);
    loadBaseText("basetext.xml");
}

void loadBaseData(const std::string& name, bool flag) {
    std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile(name);
    // Matches ".mpp" anywhere in the name, not just at its end; other names are passed on as they
    // were read.
    if (name.find(".mpp") != std::string::npos) {
        // Complementing is its own inverse: a stored 0xC3 becomes 0x3C, the character '<'. The
        // operator works on int, so the cast cuts the result back to one byte.
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
    }
    // The text keeps the file's exact length; the parser never looks past it.
    std::string text(bytes.begin(), bytes.end());
    DataPool::getInstance()->loadFromXml(text, flag);
}

void loadBaseText(const std::string& name) {
    DataPool::getInstance()->loadFromTextData(
        eng::FileUtils::getInstance()->getStringFromFile(name));
}

void loadUserData() {
    DataPool::getInstance()->loadUserData();
}

void startDataLoad() {
    // Collects an earlier load first: assigning to a joinable std::thread would end the program,
    // and two loads must not fill the pool together.
    finishDataLoad(true);
    // Made here: the pool's instance is not made thread-safely.
    DataPool::getInstance();
    DataLoader& loader = dataLoader();
    // Cleared before the thread starts; a true left from an earlier load would make a call without
    // wait block in the join.
    loader.loaded = false;
    loader.thread = std::thread([&loader] {
        loadData(false);
        loader.loaded = true;
    });
}

bool finishDataLoad(bool wait) {
    DataLoader& loader = dataLoader();
    // Not joinable means nothing was started or the load was already collected, so repeated calls
    // keep returning true.
    if (!loader.thread.joinable()) return true;
    if (!wait && !loader.loaded) return false;
    // With the flag set, only the thread's last instructions remain to wait for. The join also
    // makes the loader's writes to the pool visible to the caller.
    loader.thread.join();
    return true;
}

}  // namespace LoadHelper
