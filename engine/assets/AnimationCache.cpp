/*
 * Keeps animations by name in one shared object, made on first use. Each entry holds its animation
 * through a RefPtr, so lookups hand out a borrowed pointer; a caller that needs it beyond the
 * entry's removal must retain it.
 */
#include "engine/assets/AnimationCache.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
AnimationCache* s_instance = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (s_instance == nullptr) s_instance = new AnimationCache();
    return s_instance;
}

void AnimationCache::destroyInstance() {
    AnimationCache* cache = s_instance;
    // Cleared before the delete, so the global never points at a cache being destroyed.
    s_instance = nullptr;
    delete cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) {
        log("AnimationCache: no animation given for %s", name.c_str());
        return;
    }
    m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = m_animations.find(name);
    if (found != m_animations.end()) return found->second.get();
    log("AnimationCache: no animation named %s", name.c_str());
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
    m_animations.erase(name);
}

void AnimationCache::removeAllAnimations() {
    m_animations.clear();
}

}  // namespace eng
