#pragma once

#include <string>

class GameScene;

// Starting a battle without the menus (the designer's stage shortcut, the battle probe,
// benchmarks): the data tables and the battle's sprite sheets are loaded at once, then the
// scene is made. The engine's search paths and file resolver must be set already.
class BattleRun {
public:
    // Loads the base data, the text table and the stage objects (once per process).
    static void loadTables();
    // Registers the frames of the battle's sheets that exist (the loading screen's list).
    static void loadBattleSheets();
    // Registers the frames of the arena's own sheets that exist (the loading screen's list).
    static void loadArenaSheets();
    // Loads at once the monster sheets the waves of stage copyId use, so that the monster
    // layer's background loads find them ready: a battle's course must not depend on how fast
    // a loader thread decodes a picture.
    static void preloadStageSheets(int copyId);
    // Tables, sheets, then the scene of story stage copyId; null (with an error line on stderr)
    // for a stage the table does not have.
    static GameScene* createStage(int copyId, bool isMineral);
    // "battle: stage N, result win|lose|running, stars S, score X, waves W/T, killed K,
    // wall H/M, bullets B, seconds G" for the scene (seconds: the battle clock).
    static std::string summaryLine(const GameScene& scene);
    // "skills: blue B, green G, yellow Y, red R": skills announced per colour.
    static std::string skillsLine(const GameScene& scene);
};
