#pragma once

namespace eng {

// Intrusive reference count. A new Ref starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Queues one release for the next drain of the autorelease pool; returns this.
    Ref* autorelease();
    int getReferenceCount() const { return m_refCount; }

private:
    int m_refCount = 1;
};

}  // namespace eng
