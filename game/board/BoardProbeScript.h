#pragma once

#include "game/board/BoardModel.h"

#include <array>
#include <string>
#include <vector>

// A board probe file, parsed: the visible board with its marks, the stage settings and the
// commands (see BoardProbe.h and docs/board-probe.md).
struct BoardProbeScript {
    struct Slot {
        bool empty = true;
        ELE_TYPE type = ELE_NONE;
        GemCellModifier modifier = MODIFIER_NONE;
        bool virus = false;
        bool ice = false;
    };

    struct Command {
        enum class Kind {
            kSeed,
            kSwap,
            kTap,
            kWait,
            kMineral,
            kStage,
            kRedeal,
            kVirus,
            kIceRow,
            kIceOne,
            kWoodRow,
            kWoodOne,
            kGray,
            kDestroySpecials,
            kDestroy
        } kind = Kind::kWait;
        std::string text;  // the line as written, words joined by one space
        long number = 0;   // seed, virus strength, destroy count, stage amount
        int slot[4] = {0, 0, 0, 0};
        bool hasSlot = false;  // virus R C S
        bool all = false;      // redeal all
        double seconds = 0.0;
    };

    std::array<std::array<Slot, BoardModel::kColumns>, BoardModel::kVisibleRows>
        rows;  // row 0 first
    std::vector<Command> commands;
    bool mineral = false;
    int stageType = 0;  // 1 wood, 2 ice, 3 mysterious
    int stageAmount = 0;
    // Any wood, stone or mysterious gem, mark or hazard command: the output then carries the
    // hazard events and a hazards line after each command.
    bool hazards = false;

    // False with "name:line: reason" in error when the text is malformed.
    static bool parse(const std::string& text, const std::string& name, BoardProbeScript& script,
                      std::string& error);
};
