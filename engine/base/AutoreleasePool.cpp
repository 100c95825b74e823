#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace eng {

namespace {
AutoreleasePool* s_pool = nullptr;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    if (s_pool == nullptr) s_pool = new AutoreleasePool();
    return s_pool;
}

void AutoreleasePool::destroyInstance() {
    if (s_pool == nullptr) return;
    s_pool->clear();
    delete s_pool;
    s_pool = nullptr;
}

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::clear() {
    // Releasing can destroy objects whose destructors autorelease more; keep going until
    // nothing is left. The two vectors swap so their capacity is reused frame after frame.
    while (!m_objects.empty()) {
        m_draining.swap(m_objects);
        for (Ref* object : m_draining) object->release();
        m_draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace eng
