#include "game/content/WinStarNum.h"

#include "game/content/DataPool.h"

namespace base {

namespace {

// Hit points and scores are compared as unsigned values.
bool below(int value, int threshold) {
    return static_cast<unsigned>(value) < static_cast<unsigned>(threshold);
}

bool atMost(int value, int threshold) {
    return static_cast<unsigned>(value) <= static_cast<unsigned>(threshold);
}

// A limit of 0 seconds means the tier has no time limit.
bool slower(float seconds, int limitSec) {
    return limitSec != 0 && seconds > static_cast<float>(limitSec);
}

}  // namespace

int getWinStarNum(int hp, float seconds, int score, const ConfigCopyData& copy) {
    // The time limits pair with the tiers in reverse: the lowest tier checks the three-star
    // and two-star limits, the middle tier the one-star limit.
    if (below(hp, copy.one_star_hp) || slower(seconds, copy.three_star_sec) ||
        atMost(score, copy.one_star_score) || below(hp, copy.two_star_hp) ||
        slower(seconds, copy.two_star_sec) || atMost(score, copy.two_star_score)) {
        return 1;
    }
    if (below(hp, copy.three_star_hp) || slower(seconds, copy.one_star_sec) ||
        atMost(score, copy.three_star_score)) {
        return 2;
    }
    return 3;
}

int getWinStarNum(int hp, float seconds, int score, int copyId) {
    return getWinStarNum(hp, seconds, score,
                         DataPool::getInstance()->m_configCopy.getConfigCopyData(copyId));
}

}  // namespace base
