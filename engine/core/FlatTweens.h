#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace eng {

class Action;
class Node;

// The flat stepping of the action manager. An action tree made only of the engine's own moves,
// fades, scales, rotations, tints and delays, eases of them, and sequences, spawns, repeats and
// repeat-forevers of those is copied, when it is added, into one contiguous run of fixed-size
// records in a shared pool. Stepping it then reads those records and writes the target node's
// fields, with no virtual call and no pointer chase beyond the node; the action object stays the
// handle that tags, lookups and removal use. Every record steps exactly as the action it copies
// (same arithmetic in the same order), so both paths give the same node state frame by frame.
// Any other action, or a class derived from one of these, keeps the object path.
class FlatTweens {
public:
    static constexpr int32_t kNone = -1;
    static constexpr uint32_t kNoHot = ~0u;  // a track whose every step walks its tree

    FlatTweens() = default;
    FlatTweens(const FlatTweens&) = delete;
    FlatTweens& operator=(const FlatTweens&) = delete;

    // Copies action, already started on target, and starts the copy; returns its slot, or kNone
    // when the tree holds anything that must step through its objects.
    int32_t add(const Action* action, Node* target, uint64_t addedFrame);
    // Forgets the tween in slot; its records are reused after a later compact().
    void remove(int32_t slot);
    // The action manager's frame in which the tween in slot was added.
    uint64_t addedFrame(int32_t slot) const { return m_tracks[slot].addedFrame; }
    // Steps the tween in slot by dtSec; true once it has ended (a repeat-forever never ends).
    // Defined in FlatTweensStep.h, so the action manager's loop inlines the usual case.
    inline bool step(int32_t slot, float dtSec);
    // Packs the live records together when many are unused; call between frames.
    void compact();
    std::size_t liveCount() const { return m_tracks.size() - m_freeSlots.size(); }

    // One record of a copied tree.
    struct Op;

    // A node's position, opacity, scale, rotation and colour, written as Node's setters write
    // them but without a call; for the stepping code of this class.
    static inline void writePosition(Node* node, const Vec2& position);
    static inline void writeOpacity(Node* node, uint8_t opacity);
    static inline void writeScale(Node* node, float scaleX, float scaleY);
    static inline void writeRotation(Node* node, float degrees);
    static inline void writeColor(Node* node, const Color3B& color);

private:
    // One tween, with a copy of its running interval (kind, clock, values) so that the usual
    // step reads one cache line besides the node. The copy's clock is the true one while hotOp
    // is set; the records get it back before the tree is stepped.
    struct Track {
        Node* target;
        uint64_t addedFrame;
        double hotElapsedSec;
        float hotDurationSec;
        uint32_t firstOp;  // the root record in m_ops
        uint32_t hotOp;    // the interval the next step reaches, if only one (see step())
        uint8_t hotKind;   // an Op::Kind
        bool live;
        float hotValues[6];
    };

    bool build(const Action* action);
    // The whole tree's step, when the running interval ends in this one or several run.
    bool stepTree(Track& track, float dtSec);
    // Finds the running interval of track and copies it in.
    void refreshHot(Track& track);
    // Progress t of a record that is neither a move nor a fade.
    static void applyOther(Op* op, Node* target, float t);
    std::vector<Track> m_tracks;
    std::vector<int32_t> m_freeSlots;
    std::vector<Op> m_ops;
    std::size_t m_deadOps = 0;
};

// A record: what it is, its clock and its values (56 bytes). A composite is followed by its
// parts, each a subtree of `size` records.
struct FlatTweens::Op {
    enum class Kind : uint8_t {
        MoveTo,
        MoveBy,
        Fade,
        ScaleTo,
        ScaleBy,
        RotateTo,
        RotateBy,
        Tint,
        Delay,
        EaseIn,
        EaseOut,
        EaseInOut,
        EaseSineIn,
        EaseSineOut,
        EaseSineInOut,
        EaseBounceOut,
        Sequence,
        Spawn,
        Repeat,
        RepeatForever,
    };
    Kind kind;
    bool done;
    bool started;     // a sequence's current part has begun
    bool finished;    // this part of a spawn has ended
    uint16_t size;    // records in this subtree, itself included
    uint16_t cursor;  // a sequence: offset of its current part (size when past the last)
    uint32_t owner;   // a root: its track slot; ~0u once removed
    uint32_t count;   // a repeat: passes done
    uint32_t times;   // a repeat: passes to do
    float durationSec;
    double elapsedSec;  // intervals and eases only: composites keep no clock of their own
    float v[6];         // end values given at creation, start values taken when it begins
};

}  // namespace eng
