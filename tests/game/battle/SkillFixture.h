/*
 * Starts a battle that a test can drive and read back as text. Constructing the battle writes the
 * line-up into the user store, loads the stage, attaches the logs and steps the clock until the
 * first wave runs and the board rests. After that a test calls the skill layer directly or taps
 * its buttons through the harness, then reads getters or the lines the watchers appended. The
 * scene, layer and board are raw pointers into the running scene, so they are good for use only
 * while the battle object lives.
 */
#pragma once

#include "BattleFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"
#include "game/player/UserDataManager.h"

#include <array>

// What the skill bar and the board skills showed, as short lines ("power 1 10", "full 1",
// "refused skillB", "release 5 released", "gems 8 0,0 0,2", "pending 1 2", ...).
struct SkillLog : SkillBarWatcher, BoardSkillWatcher {
    // The bar and the board write into this one list, so it also keeps the order in which their
    // events followed each other.
    std::vector<std::string> lines;
    void onSkillPower(int colour, int power) override {
        lines.push_back("power " + std::to_string(colour) + " " + std::to_string(power));
    }
    void onSkillFull(int colour) override { lines.push_back("full " + std::to_string(colour)); }
    void onSkillRefused(const std::string& button) override {
        lines.push_back("refused " + button);
    }
    void onSkillRelease(int skill, const char* result) override {
        lines.push_back("release " + std::to_string(skill) + " " + result);
    }
    void onSkillProp(const char* prop, int left) override {
        lines.push_back(std::string("prop ") + prop + " " + std::to_string(left));
    }
    void onOpponentHp(int hp, int total) override {
        lines.push_back("opponentHp " + std::to_string(hp) + "/" + std::to_string(total));
    }
    void onOpponentCharge(int colour, int charge) override {
        lines.push_back("charge " + std::to_string(colour) + " " + std::to_string(charge));
    }
    // The verb comes first, so a prefix count tells the two kinds apart. Skill 8 detonating gems
    // at (0,0) and (0,2) gives "detonate 8 0,0 0,2"; an empty list leaves just "detonate 8".
    void onSkillGems(int skill, bool converted, const std::vector<TakenGem>& gems) override {
        std::string line =
            std::string(converted ? "convert " : "detonate ") + std::to_string(skill);
        for (const TakenGem& gem : gems) {
            line += " " + std::to_string(gem.row) + "," + std::to_string(gem.col);
        }
        lines.push_back(line);
    }
    void onSkillPending(int skill, int count) override {
        lines.push_back("pending " + std::to_string(skill) + " " + std::to_string(count));
    }
    void onRedMarks(int count) override { lines.push_back("redMarks " + std::to_string(count)); }
    // rfind with position 0 can match only at the start of a line. The prefix "release 5"
    // therefore counts both "release 5 released" and "release 5 paused", whereas has() needs the
    // whole line.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// A battle of stage 1 with a line-up: lineup[k] is the fairy number (1..16, 0 none) of slot
// k + 1, owned at `level` unless level is 0. Reveal and automatic release as given.
struct SkillBattle {
    eng::testsupport::GameHarness harness;
    GameScene* scene = nullptr;
    SkillLayer* skills = nullptr;
    BattleLog log;
    SkillLog skillLog;

    SkillBattle(std::array<int, 4> lineup, int level = 1, bool autoRelease = false,
                bool reveal = false, const std::function<void()>& store = {}) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/GameWorld");
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/PvpTopNode");
        srand48(5);
        harness.setClock(1700000000);
        const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy>" +
                                MonsterFixture::monsterRecords() + oneMonster() + "</basedata>";
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and setup goes on.
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        // Slot 1 with number 5 stores id 100005, and number 0 stores id 0 for an empty slot. Level
        // 0 leaves ownership and level as the store has them.
        for (int slot = 1; slot <= 4; ++slot) {
            const int number = lineup[slot - 1];
            UserDataManager::setUserFairyId(slot, number == 0 ? 0 : 100000 + number);
            if (number != 0 && level > 0) {
                UserDataManager::setUserHadFairy(100000 + number, true);
                UserDataManager::setUserFairyLevel(100000 + number, level);
            }
        }
        eng::UserDefault::getInstance()->setBoolForKey("IsAutoReleaseSkill", autoRelease);
        eng::UserDefault::getInstance()->setBoolForKey("IsSkillClose", reveal);
        // Runs after the defaults above and before the scene is created, so a test can override
        // them, for example by taking one fairy away again.
        if (store) store();
        BattleRun::loadBattleSheets();
        BattleRun::preloadStageSheets(1);
        scene = GameScene::createForStage(1, false);
        EXPECT_NE(scene, nullptr);
        scene->setBattleObserver(&log);
        skills = scene->getSkillLayer();
        skills->setWatcher(&skillLog);
        harness.runScene(scene);
        harness.step();
        board()->setSkillWatcher(&skillLog);
        until([&] { return scene->hasWaveStarted() && board()->isSettled(); });
    }

    // Members are destroyed in reverse order, so both logs go before the harness that ran the
    // scene. Clearing these two pointers here keeps the scene and the layer from reporting to a
    // log that is gone.
    ~SkillBattle() {
        if (scene != nullptr) scene->setBattleObserver(nullptr);
        if (skills != nullptr) skills->setWatcher(nullptr);
    }

    BoardLayer* board() const { return scene->getPlayerBoard(); }

    bool until(const std::function<bool()>& done, float maxSec = 30.0f) {
        return stepUntil(harness, done, maxSec);
    }

    // Waits until a monster of the first wave is alive and on screen.
    MonsterNode* monsterOnScreen() { return stepUntilMonsterOnScreen(harness, scene, 30.0f); }

    // A real touch on a skill-bar button.
    void press(eng::Node* button) {
        // A failed ASSERT leaves only this function; the test that called it carries on with its
        // next line.
        ASSERT_NE(button, nullptr);
        const eng::Size size = button->getContentSize();
        harness.tap(button->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    void pressSkill(int slot) { press(skills->getSkillButton(slot)); }

    // Fills the visible board without a match or the type `without`, then puts `with` gems in
    // the given slots (row, col).
    void fixBoard(ELE_TYPE without, ELE_TYPE with, const std::vector<std::pair<int, int>>& at) {
        std::vector<ELE_TYPE> others;
        for (ELE_TYPE type : {ELE_BLUE, ELE_GREEN, ELE_YELLOW, ELE_RED, ELE_GOLD}) {
            if (type != without) others.push_back(type);
        }
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 6; ++col) {
                // Going down one row moves the index by 1 and going right one column moves it by
                // 2, modulo 4, so neighbours always differ. Without red the list is blue, green,
                // yellow, gold: (0,0) is blue, (1,0) green and (0,1) yellow.
                board()->putGem(row, col, false, others[(row + 2 * col) % 4], MODIFIER_NONE);
            }
        }
        // Placed last so that these gems overwrite the pattern. Nothing checks them for matches,
        // so the caller must choose slots that do not line up.
        for (const auto& [row, col] : at) board()->putGem(row, col, false, with, MODIFIER_NONE);
    }

    int effectsPlayed(const std::string& file) const {
        int n = 0;
        // Counts over the engine's whole event list; to measure one action, take the number before
        // and after it.
        for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY && event.file == file) ++n;
        }
        return n;
    }
};

// A list of gems of the given types.
inline std::vector<eng::RefPtr<GemCellEx>> gemList(const std::vector<ELE_TYPE>& types) {
    std::vector<eng::RefPtr<GemCellEx>> gems;
    for (ELE_TYPE type : types) gems.emplace_back(GemCellEx::create(type, BoardLayer::kCellSize));
    return gems;
}
