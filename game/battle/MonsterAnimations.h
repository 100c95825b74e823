#pragma once

#include <string>
#include <vector>

namespace eng {
class Animation;
class FiniteTimeAction;
}  // namespace eng

// Frame animations of monsters and of the effects on them, built from sprite-frame names.
namespace monster_anim {

// Frame names first..last of a texture text, numbered as MonsterData::frameName does.
std::vector<std::string> numberedFrames(const std::string& texture, int first, int last);
// The frames of numberedFrames that are registered, stopping at the first missing one.
std::vector<std::string> existingFrames(const std::string& texture, int first, int last);
// An animation of the registered frames among names (missing ones are skipped, logged once
// by the frame cache); it may hold no frame at all.
eng::Animation* build(const std::vector<std::string>& names, float delaySec);
// Plays animation once; when it has no frame, waits the seconds its frames would have
// taken (frameCount * delaySec), so the effect's timing does not depend on its art.
eng::FiniteTimeAction* playOnce(eng::Animation* animation, int frameCount, float delaySec);
// build + playOnce for frames first..last of texture.
eng::FiniteTimeAction* playFrames(const std::string& texture, int first, int last, float delaySec);

}  // namespace monster_anim
