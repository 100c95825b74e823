#pragma once

#include "engine/base/Ref.h"

#include <cstdint>

namespace eng {

class Node;

// Something a node does over stepped time. The action manager starts it on a target, steps it
// every frame and stops it when it is done or removed. create() functions return autoreleased
// actions; an action runs on one target at a time (clone() for another).
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Begins on target; restarting an action begins it from the start.
    virtual void startWithTarget(Node* target);
    // Ends the action; it forgets its target (a sequence stopped from inside a call-back
    // therefore goes no further).
    virtual void stop();
    // Advances by dtSec; returns the part of dtSec left over because the action ended within
    // it (0 while it keeps running), which a sequence hands to what comes next.
    virtual float step(float dtSec) = 0;
    // Applies progress t in [0, 1]; t = 1 gives the end values exactly.
    virtual void update(float t);
    // Set by the action when it has nothing left to do; a plain read, asked every frame.
    bool isDone() const { return m_done; }
    // An unstarted autoreleased copy.
    virtual Action* clone() const = 0;
    // The opposite action (autoreleased), or null with a log line where none makes sense.
    virtual Action* reverse() const;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    // What step() does, for ActionStepper to run it without a virtual call. Only the create()
    // of a class whose step it knows sets a kind, so a subclass made elsewhere, which may
    // override anything, always steps through its own virtual step().
    enum class StepKind : uint8_t { Virtual, Interval, Move, Fade, Sequence, RepeatForever };

    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    bool m_done = false;
    StepKind m_stepKind = StepKind::Virtual;

private:
    friend class ActionManager;
    friend class ActionStepper;
    int m_tag = kInvalidTag;
};

}  // namespace eng
