#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace eng {

class Action;
class Node;

// The frame order of the action manager, and the flat stepping of the actions that allow it.
// Every running action has a track here, and a frame steps the tracks in one pass over a
// contiguous array, in the order the action manager promises (targets in the order they got
// their first action, each target's actions in the order they were added).
//
// An action tree made only of the engine's own moves, fades, scales, rotations, tints and
// delays, eases of them, and sequences, spawns, repeats and repeat-forevers of those is copied,
// when it is added, into one contiguous run of fixed-size records in a shared pool; its track
// holds the running interval (clock, values, the node it writes), so the usual step reads its
// track and writes the node's fields, with no virtual call and no pointer chase. Every record
// steps exactly as the action it copies (same arithmetic in the same order), so both paths give
// the same node state frame by frame. Any other action, or a class derived from one of these,
// has a track that hands it back to the caller to step through its objects.
//
// Tracks added while a frame runs, or after it began, wait beside the array until the next
// frame, so the array never moves while it is stepped; removed tracks are skipped and packed
// away between frames.
class FlatTweens {
public:
    using Id = uint32_t;
    static constexpr Id kNone = ~0u;
    static constexpr uint32_t kNoHot = ~0u;  // a track whose every step walks its tree

    // Where a track stands in the frame: its target's arrival, then its own.
    struct Key {
        uint64_t target;
        uint64_t action;
        bool operator<(const Key& other) const {
            return target != other.target ? target < other.target : action < other.action;
        }
    };

    // What stepFrame hands to its caller for a track.
    enum class Handoff : uint8_t {
        Step,   // a track stepped through its objects: the caller steps the action
        Ended,  // a flat track has ended: the caller removes the action
    };

    FlatTweens() = default;
    FlatTweens(const FlatTweens&) = delete;
    FlatTweens& operator=(const FlatTweens&) = delete;

    // A track for action, already started on target, added in the caller's frame addedFrame.
    // With flat set and a tree that allows it, the track copies the tree and starts the copy.
    Id add(Action* action, Node* target, Key key, uint64_t addedFrame, bool paused, bool flat);
    // Forgets the track; it is skipped from now on.
    void remove(Id id);
    void setPaused(Id id, bool paused);
    bool isLive(Id id) const;
    // Brings the tracks added before frame into the array, in their places.
    void beginFrame(uint64_t frame);
    // Steps every track of the array by dtSec, in order. handoff(id, action, target, what) is
    // called where the caller must act; it may add, remove and pause tracks.
    // Defined in FlatTweensStep.h, so the action manager's loop inlines the usual step.
    template <typename Handoff_>
    inline void stepFrame(float dtSec, Handoff_&& handoff);
    // Packs the array and the records when many are unused; call between frames.
    void compact();
    // Live tracks that step flat.
    std::size_t flatCount() const { return m_flatCount; }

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
    // How a track steps.
    enum class Mode : uint8_t {
        Move,    // a move runs: position = v[0..1] + v[2..3] * t
        Fade,    // a fade runs: opacity = v[0] + v[1] * t, rounded
        Other,   // another interval or an ease runs: its record in m_ops is applied
        Tree,    // several intervals run, or none: every step walks the tree
        Object,  // not flat: the caller steps it
        Held,    // paused or removed: not stepped (the mode it had waits in heldMode)
    };
    // The shape of a tree whose parts follow one another: a sequence of intervals, or a
    // repeat-forever of one (see handOn).
    enum class Chain : uint8_t { None, Sequence, RepeatedSequence };
    static constexpr uint8_t kPaused = 1;
    static constexpr uint8_t kRemoved = 2;

    // What a step reads and writes, 40 bytes. The clock and the values are those of the one
    // interval the next step of the tree reaches; the records get the clock back before the
    // tree is walked.
    struct Track {
        Node* target;
        double elapsedSec;
        float durationSec;
        Mode mode;
        uint8_t held;  // kPaused, kRemoved: not stepped
        Mode heldMode;
        float v[4];
    };
    // What the usual step does not read, beside each track.
    struct TrackInfo {
        Key key;
        Action* action;
        uint64_t addedFrame;
        uint32_t firstOp;  // the root record in m_ops (flat tracks)
        uint32_t hotOp;    // the running interval's record in m_ops, or kNoHot
        Id id;
        Chain chain;
    };
    static constexpr uint32_t kWaiting = 1u << 31;  // m_where: an index into m_waiting

    bool build(const Action* action);
    // Whether the parts of the tree at root follow one another, each an interval.
    static Chain chainOf(const Op* root);
    // The step of the flat track at index that is not a move or fade going on: true once it
    // has ended.
    bool stepSlow(std::size_t index, float dtSec);
    // In a chain, the step in which a running move or fade ends and the next part, a move or a
    // fade, begins and goes on: what stepTree does then, without the walk. False, having
    // changed nothing, for any other case.
    bool handOn(std::size_t index, float dtSec);
    // The whole tree's step of the track at index; true once it has ended.
    bool stepTree(std::size_t index, float dtSec);
    // Finds the running interval of the track's tree and copies it in.
    void refreshHot(Track& track, TrackInfo& info);
    // Sets the track's held flags; a held track's mode is Held, so the loop asks one byte.
    static void setHeld(Track& track, uint8_t held);
    Track& track(Id id);
    const Track& track(Id id) const;
    TrackInfo& info(Id id);
    // Moves the waiting track at waitingIndex to the end of tracks and infos.
    void append(std::vector<Track>& tracks, std::vector<TrackInfo>& infos, uint32_t waitingIndex);
    // Merges the waiting tracks listed in m_order into the array, in frame order.
    void mergeWaiting();
    // Leaves the removed tracks out of the array.
    void packTracks();

    std::vector<Track> m_tracks;  // in frame order
    std::vector<TrackInfo> m_infos;
    std::vector<Track> m_waiting;  // added since the last beginFrame that took them
    std::vector<TrackInfo> m_waitingInfos;
    std::vector<Track> m_mergedTracks;  // room for merging, kept between frames
    std::vector<TrackInfo> m_mergedInfos;
    std::vector<uint32_t> m_order;  // room for sorting the waiting tracks
    std::vector<uint32_t> m_where;  // by id: index in m_tracks, or kWaiting | index in m_waiting
    std::vector<Id> m_freeIds;
    std::vector<Op> m_ops;
    std::size_t m_deadOps = 0;
    std::size_t m_removedTracks = 0;  // in m_tracks
    std::size_t m_flatCount = 0;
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
    static bool isComposite(Kind kind) {
        return kind == Kind::Sequence || kind == Kind::Spawn || kind == Kind::Repeat ||
               kind == Kind::RepeatForever;
    }
    static bool isEase(Kind kind) { return kind >= Kind::EaseIn && kind <= Kind::EaseBounceOut; }
    Kind kind;
    bool done;
    bool started;     // a sequence's current part has begun
    bool finished;    // this part of a spawn has ended
    uint16_t size;    // records in this subtree, itself included
    uint16_t cursor;  // a sequence: offset of its current part (size when past the last)
    uint32_t owner;   // a root: its track's id; kNone once removed
    uint32_t count;   // a repeat: passes done
    uint32_t times;   // a repeat: passes to do
    float durationSec;
    double elapsedSec;  // intervals and eases only: composites keep no clock of their own
    float v[6];         // end values given at creation, start values taken when it begins
};

}  // namespace eng
