#pragma once

#include "engine/base/RefPtr.h"
#include "game/board/GemCellEx.h"

#include <map>
#include <vector>

// One removal wave as a board reports it to the battle scene: the removed gems by why they
// left, in key order. The gems are kept alive as long as the report is.
using GemRemoveReport = std::map<GemCellRemoveType, std::vector<eng::RefPtr<GemCellEx>>>;
