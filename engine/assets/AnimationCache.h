#pragma once

#include "engine/assets/Animation.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>

namespace eng {

// Named frame animations shared by the screens that play them. Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Keeps animation under name, replacing any animation of that name; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or nullptr with a log line.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t getAnimationCount() const { return m_animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> m_animations;
};

}  // namespace eng
