#pragma once

struct ConfigCopyData;

namespace base {

// The stars (1 to 3) of a won stage from the wall's remaining hit points, the seconds the
// battle took and the score, against the thresholds of stage copyId.
int getWinStarNum(int hp, float seconds, int score, int copyId);
// The same rating against the thresholds of the given stage record.
int getWinStarNum(int hp, float seconds, int score, const ConfigCopyData& copy);

}  // namespace base
