/*
 * Sets up a small running game around one monster layer: base data loaded from an XML string, a
 * scene, and helpers that add the layer, place monsters and let time pass. The constructor loads
 * the data and starts the scene; makeLayer must follow before placeMonster, which reads a record
 * from the data pool and adds the monster to that layer. waveTables turns short wave strings into
 * the two tables the constructor takes. Tests then step time with seconds and read blows on the
 * wall back out of the log.
 */
#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/content/DataPool.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// A monster layer alone in a plain scene: no wall (monsters stop at 0.6 x the visible width,
// 576), no board, no banner (a wave's sheets load as soon as it starts). Strikes on the wall
// show as log lines "strikes for N". The base data is the small table given.
struct MonsterFixture {
    eng::testsupport::GameHarness harness;
    eng::Scene* scene = nullptr;
    // Null until makeLayer runs. placeMonster uses it without a check.
    MonsterLayer* layer = nullptr;

    // Monster records: id 1 a plain walker, 2 a boss, 17 the summoned soldier.
    static std::string monsterRecords(const std::string& extra = "") {
        // extra is pasted in just before the closing tag, so it has to consist of whole item
        // elements.
        return "<monster>"
               "<item id=\"1\" name=\"Slime\" move_tex=\"m_slime_move_%d.png\" move_num=\"8\" "
               "atk_tex=\"m_slime_attack_%d.png\" attack_num=\"8\" "
               "stand_tex=\"m_slime_stand_%d.png\" "
               "stand_num=\"4\" behit_tex=\"m_slime_behit_%d.png\" behit_num=\"3\" hp=\"100\" "
               "aggression=\"8\" weight=\"100\" speed=\"20\" interval=\"3\" atk_pos=\"1\" "
               "boss=\"0\"/>"
               "<item id=\"2\" name=\"Boss\" move_tex=\"m_boss_move_%d.png\" move_num=\"8\" "
               "hp=\"900\" "
               "aggression=\"30\" weight=\"500\" speed=\"40\" interval=\"3\" atk_pos=\"1\" "
               "boss=\"1\"/>"
               "<item id=\"17\" name=\"Soldier\" move_tex=\"m_shama_move_%d.png\" move_num=\"8\" "
               "hp=\"50\" aggression=\"5\" weight=\"100\" speed=\"20\" interval=\"3\" "
               "atk_pos=\"1\"/>" +
               extra + "</monster>";
    }

    // waves: "<copywave>...</copywave><wavemonster>...</wavemonster>" of stage 1 (or 0).
    explicit MonsterFixture(const std::string& waves, const std::string& copyAttrs = "",
                            const std::string& extraMonsters = "", long seed = 7) {
        eng::FileUtils::getInstance()->addSearchPath(GEMWALL_TEST_ASSETS);
        eng::FileUtils::getInstance()->addSearchPath(std::string(GEMWALL_TEST_ASSETS) +
                                                     "/gameData");
        // Fixes the drand48 sequence, so draws from it repeat for the same seed. The lane tests
        // pass many seeds to see different draws.
        srand48(seed);
        harness.setClock(1700000000);
        // Stage 1 alone takes copyAttrs, for example cycle="1". Stage 2 has no extra attributes,
        // and stage 0 carries infinite="1".
        const std::string xml =
            "<basedata><copy><item id=\"1\" map_id=\"1\" " + copyAttrs +
            "/><item id=\"2\" map_id=\"1\"/><item id=\"0\" infinite=\"1\"/></copy>" +
            monsterRecords(extraMonsters) + waves + "</basedata>";
        // Google Test's fatal ASSERT macros can't be used in a constructor, so a failed load is
        // recorded and the test runs on.
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        scene = eng::Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    MonsterLayer* makeLayer(int copyId, bool isBoss = false, int tag = -1) {
        layer = MonsterLayer::create(copyId, isBoss);
        // A tag below 0 leaves the layer's own tag alone. The tag is set before addChild, so it is
        // in place when the layer joins the running scene.
        if (tag >= 0) layer->setTag(tag);
        scene->addChild(layer, 2);
        return layer;
    }

    // One monster of record id placed by hand at x in lane 0, with its end position.
    MonsterNode* placeMonster(int recordId, float x, float endX, int runId = 100) {
        MonsterData data(DataPool::getInstance()->m_configMonster.getConfigMonsterData(recordId),
                         false);
        data.setId(runId);
        MonsterNode* node = MonsterNode::create(&data, "m_slime_move_01.png");
        // Start and end share y 20, the height of lane 0, so the way between them is level. Tests
        // that need the monster to walk call runMonsterAction afterwards.
        node->setPosition(x, 20.0f);
        node->setEndPos({endX, 20.0f});
        layer->addMonster(node, 0);
        return node;
    }

    // Goes through all the lines the harness holds, so a later call includes earlier strikes: the
    // attack test expects 1 and then 2.
    int strikes() const {
        int count = 0;
        for (const std::string& line : harness.logLines()) {
            if (line.find("strikes for") != std::string::npos) ++count;
        }
        return count;
    }

    // Steps of 0.05 s make 2.05 s one step more than 40, which carries a test past a tick due at 2
    // s.
    void seconds(float s) { harness.stepSeconds(s, 0.05f); }
};

// One wave record and its monsters: "<waveIndex>:<time>:<pause>:<monster ids>".
inline std::string waveTables(const std::vector<std::string>& waves, int copyId = 1) {
    // The wave id is the place in the list, counted from 1, whatever index the string names. In
    // "1:0:0:99,99" the colons sit at 1, 3 and 5, leaving "99,99" as the ids. All three colons
    // must be there, as the results of find are used unchecked.
    std::string copywave = "<copywave>";
    std::string wavemonster = "<wavemonster>";
    int rowId = 0;
    for (size_t w = 0; w < waves.size(); ++w) {
        const std::string& wave = waves[w];
        const size_t a = wave.find(':');
        const size_t b = wave.find(':', a + 1);
        const size_t c = wave.find(':', b + 1);
        const int waveId = static_cast<int>(w) + 1;
        copywave += "<item id=\"" + std::to_string(waveId) + "\" copy_id=\"" +
                    std::to_string(copyId) + "\" copy_wave_index=\"" + wave.substr(0, a) +
                    "\" copy_wave_time=\"" + wave.substr(a + 1, b - a - 1) + "\" wave_id=\"" +
                    std::to_string(waveId) + "\" isPause=\"" + wave.substr(b + 1, c - b - 1) +
                    "\"/>";
        std::string ids = wave.substr(c + 1);
        size_t at = 0;
        // The last id has no comma behind it, so the end of the string closes it; at then moves
        // past the end and the loop stops. An empty id list adds no rows.
        while (at < ids.size()) {
            size_t next = ids.find(',', at);
            if (next == std::string::npos) next = ids.size();
            // rowId runs on across the waves, so no two rows share an id.
            wavemonster += "<item id=\"" + std::to_string(++rowId) + "\" wave_id=\"" +
                           std::to_string(waveId) + "\" monster_id=\"" + ids.substr(at, next - at) +
                           "\" row_index=\"0\"/>";
            at = next + 1;
        }
    }
    return copywave + "</copywave>" + wavemonster + "</wavemonster>";
}
