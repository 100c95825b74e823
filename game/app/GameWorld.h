#pragma once

// The game's process-wide state in one place: every game singleton and class-wide table.
// reset() destroys or empties all of them, so what is used next starts from the store and the
// files again. Tests call it beside eng::EngineHarness::resetEngine (before a test builds its
// world and after it is torn down); a new singleton or class-wide table is added here.
class GameWorld {
public:
    // The data pool, skill tables, sound manager, host registry, version and server clients
    // (and the server client's listener and address), the VIP table, the analytics record and
    // its started flag, the menu's held pictures, the loading screen's undecodable pictures,
    // the boss challenge's wave counter, the gold mine's last result and the class-wide flags
    // of the popups and the title layer.
    static void reset();
};
