#pragma once

#include "tools/gemart/GemCanvas.h"

#include <string>

// The board hazards' pictures: the virus frames (striking and arriving), the ice forming and
// the ice wall over a row, the flying ice shard and the wood spell. Each is told apart by
// its shape as well as its colour. Returns false when a file cannot be written.
bool paintHazards(const std::string& outDir);

// A greyscale copy of a picture (luminance, alpha kept): the grey-out's "gray" children.
GemCanvas grayCopy(const GemCanvas& picture);
