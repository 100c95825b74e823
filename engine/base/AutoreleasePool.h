#pragma once

#include <vector>

namespace eng {

class Ref;

// Holds the references handed over by Ref::autorelease() until the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    // Drains the pool and forgets it; a later getInstance() makes a fresh one.
    static void destroyInstance();

    void addObject(Ref* object);
    // Releases every queued reference, including those queued by destructors while draining.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

}  // namespace eng
