/*
 * Lets tests see what boards report to their scene: an override first notes the call in public
 * containers and, for combos, explosions, win and lose, then hands it on to GameScene so that the
 * battle itself still advances. The three special combo overrides and the clear-time one end at
 * the note, so GameScene's own handling of those does not run.
 */
#pragma once

#include "game/battle/GameScene.h"
#include "game/board/BoardLayer.h"

#include <string>
#include <vector>

// A battle scene that records every listener call of its boards.
class RecordingScene : public GameScene {
public:
    // Gem position and type are copied out as numbers during the call, so a record does not depend
    // on what later happens to the gems in the report.
    struct Explosion {
        std::map<GemCellRemoveType, std::vector<std::array<int, 3>>> report;  // row, col, type
        int multiplier, explosive, rowColumn, hypercube;
    };

    // If init fails, the scene is deleted here and the caller gets nullptr. Otherwise it is
    // autoreleased, so a caller that keeps it must retain it.
    static RecordingScene* create() {
        auto* scene = new RecordingScene();
        if (!scene->initWithStage(1, false, false, false)) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    void onCombo(int count, bool cascade) override {
        calls.push_back("onCombo " + std::to_string(count) + (cascade ? " cascade" : ""));
        GameScene::onCombo(count, cascade);
    }
    void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                      int explosiveCount, int rowColumnCount, int hypercubeCount) override {
        calls.push_back("onGemExplode");
        Explosion e{{}, multiplier, explosiveCount, rowColumnCount, hypercubeCount};
        for (const auto& [key, gems] : report) {
            for (const auto& gem : gems) e.report[key].push_back({gem->row, gem->col, gem->type});
        }
        explosions.push_back(e);
        GameScene::onGemExplode(report, multiplier, board, explosiveCount, rowColumnCount,
                                hypercubeCount);
    }
    void onExplosiveCombo() override { calls.push_back("onExplosiveCombo"); }
    void onRowColumnRemoveCombo() override { calls.push_back("onRowColumnRemoveCombo"); }
    void onHypercubeCombo() override { calls.push_back("onHypercubeCombo"); }
    void onClearUserUserRemoveGemTime() override { ++clearTimeCalls; }
    void gameWin(bool forced) override {
        // Noted before GameScene runs, so calls that the base method sets off in turn land after
        // this one in the list.
        calls.push_back(forced ? "gameWin forced" : "gameWin");
        GameScene::gameWin(forced);
    }
    void gameLose() override {
        calls.push_back("gameLose");
        GameScene::gameLose();
    }

    int count(const std::string& call) const {
        int n = 0;
        // Whole entries are compared, so asking for "gameWin" leaves out "gameWin forced".
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<Explosion> explosions;
    int clearTimeCalls = 0;

private:
    RecordingScene() = default;
};
