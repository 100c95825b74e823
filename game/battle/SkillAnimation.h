#pragma once

#include <string>
#include <vector>

namespace eng {
class FiniteTimeAction;
}  // namespace eng

// The frame animations of the sixteen skill effects, each built fresh and played once.
// Frames are named by a prefix, an underscore, the two-digit frame number and ".png"
// ("melt_01.png"). The frames found in the sprite-frame cache are shown; when none of an
// animation's frames is there the action waits the animation's length instead, so every
// effect keeps its timing whether or not its pictures are loaded.
class SkillAnimation {
public:
    // The frames named prefix_FF.png for FF = first..last, delaySec each.
    static eng::FiniteTimeAction* build(const std::string& prefix, int first, int last,
                                        float delaySec);
    // The given frames in order, delaySec each (missing ones skipped; all missing: a wait).
    static eng::FiniteTimeAction* framesAction(const std::vector<std::string>& frames,
                                               float delaySec);
    // "prefix_FF.png" for frame n.
    static std::string frameName(const std::string& prefix, int n);

    static eng::FiniteTimeAction* getSkillAnimateBule1();
    static eng::FiniteTimeAction* getSkillAnimateGreen1();
    static eng::FiniteTimeAction* getSkillAnimateGreen1_2();
    // The opening, then the loop for the rest of `seconds`.
    static eng::FiniteTimeAction* getSkillAnimateYellow1(float seconds);
    // defenStatus 0 opening, 1 hit, 2 closing.
    static eng::FiniteTimeAction* getSkillAnimateYellow1_2(int defenStatus);
    // The fire ball; the blast follows when bomb is set.
    static eng::FiniteTimeAction* getSkillAnimateRed1(bool bomb);
    static eng::FiniteTimeAction* getSkillAnimateBule2();
    static eng::FiniteTimeAction* getSkillAnimateBule2_2();
    static eng::FiniteTimeAction* getSkillAnimateGreen2();
    static eng::FiniteTimeAction* getSkillAnimateYellow2();
    static eng::FiniteTimeAction* getSkillAnimateRed2();
    static eng::FiniteTimeAction* getSkillAnimateBule3();
    static eng::FiniteTimeAction* getSkillAnimateGreen3();
    static eng::FiniteTimeAction* getSkillAnimateYellow3();
    static eng::FiniteTimeAction* getSkillAnimateRed3();
    static eng::FiniteTimeAction* getSkillAnimateRed3_2();
    static eng::FiniteTimeAction* getSkillAnimateRed3Pvp();
    static eng::FiniteTimeAction* getSkillAnimateBule4();
    static eng::FiniteTimeAction* getSkillAnimateBule4_2();
    static eng::FiniteTimeAction* getSkillAnimateGreen4();
    static eng::FiniteTimeAction* getSkillAnimateYellow4();
    static eng::FiniteTimeAction* getSkillAnimateRed4();
};
