/*
 * Steps action trees that were copied into runs of records, and writes the results to their nodes.
 * A tree is copied, started and queued by add(), and refreshHot then lifts its one running
 * interval, if there is one, into the track. A step that is more than a move or fade going on
 * comes to stepSlow, which applies a single record, lets handOn pass to the next part of a chain,
 * or has stepTree walk the records. While an interval is lifted its current clock is the track's,
 * so the record must get it back before a walk. The stepping functions return unused time, which
 * carries a surplus from an ended part into the next.
 */
#include "engine/core/FlatTweens.h"

#include "engine/core/FlatTweensStep.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/Easing.h"
#include "engine/scene/Node.h"

#include <algorithm>  // std::min of the leftovers of a spawn's parts
#include <cmath>      // std::fmod and std::lround, as the rotation and tint actions use them
#include <limits>

namespace eng {

using Op = FlatTweens::Op;
using Kind = FlatTweens::Op::Kind;

namespace {

constexpr uint32_t kNoHot = FlatTweens::kNoHot;
// advance, stepSlow and handOn all test against this tolerance, so they agree on the step in which
// an interval ends.
constexpr double kEpsilonSec = ActionInterval::kTimeEpsilonSec;

// The start values, as each action's startWithTarget takes them.
[[gnu::always_inline]] inline void startLeaf(Op* op, Node* target) {
    // build() has put the values given at creation in the first slots of v; the slots after them
    // are filled here from the node. The slot order matters, because refreshHot copies v[2..5] of
    // a move and v[1..2] of a fade into the track.
    switch (op->kind) {
        case Kind::MoveTo: {
            Vec2 start = target->getPosition();
            Vec2 span = Vec2(op->v[0], op->v[1]) - start;
            op->v[2] = start.x;
            op->v[3] = start.y;
            op->v[4] = span.x;
            op->v[5] = span.y;
            break;
        }
        case Kind::MoveBy: {
            Vec2 start = target->getPosition();
            // This is not always the plain delta, since adding and then subtracting the start
            // rounds. In float coordinates a start of 16777216 and a delta of 1 give a span of 0.
            Vec2 span = (start + Vec2(op->v[0], op->v[1])) - start;
            op->v[2] = start.x;
            op->v[3] = start.y;
            op->v[4] = span.x;
            op->v[5] = span.y;
            break;
        }
        case Kind::Fade:
            op->v[1] = target->getOpacity();
            op->v[2] = op->v[0] - op->v[1];
            break;
        case Kind::ScaleTo:
            op->v[2] = target->getScaleX();
            op->v[3] = target->getScaleY();
            break;
        case Kind::ScaleBy:
            op->v[2] = target->getScaleX();
            op->v[3] = target->getScaleY();
            // The end is fixed now as start times factor, in v[4..5], so applyAt can treat both
            // scale kinds alike: a start of 2 and a factor of 1.5 end at 3.
            op->v[4] = op->v[2] * op->v[0];
            op->v[5] = op->v[3] * op->v[1];
            break;
        case Kind::RotateTo: {
            op->v[1] = target->getRotation();
            // Takes the shorter way round, with a result above -180 and up to 180. From 10 to 350
            // the difference is 340, which becomes -20; an exact half turn of -180 becomes 180.
            float diff = std::fmod(op->v[0] - op->v[1], 360.0f);
            if (diff > 180.0f) diff -= 360.0f;
            if (diff <= -180.0f) diff += 360.0f;
            op->v[2] = diff;
            break;
        }
        case Kind::RotateBy:
            op->v[1] = target->getRotation();
            break;
        case Kind::Tint: {
            // v[0..2] hold the end colour, so the start goes into the three slots after it.
            const Color3B& color = target->getColor();
            op->v[3] = color.r;
            op->v[4] = color.g;
            op->v[5] = color.b;
            break;
        }
        default:
            break;
    }
}

uint8_t mixChannel(float from, float to, float t) {
    // Rounds to the nearest, halves upward: from 10 to 21 at t = 0.5 is 15.5, giving 16. The
    // result is cast to a byte, so t must keep the mix within 0 to 255.
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

// Declared early because applyAt and applyEase call each other, once for each ease in a nest.
void applyEase(Op* op, Node* target, float t);

// Progress t of a leaf or an ease, as each action's update(t) applies it. Node's own setters
// are called by name: the node's fields are written without a virtual call.
[[gnu::always_inline]] inline void applyAt(Op* op, Node* target, float t) {
    switch (op->kind) {
        case Kind::MoveTo:
            // At the end the target position itself is written, since start + span can miss it by
            // a rounding error.
            FlatTweens::writePosition(
                target, t >= 1.0f ? Vec2(op->v[0], op->v[1])
                                  : Vec2(op->v[2], op->v[3]) + Vec2(op->v[4], op->v[5]) * t);
            return;
        case Kind::MoveBy: {
            Vec2 start(op->v[2], op->v[3]);
            FlatTweens::writePosition(target, t >= 1.0f ? start + Vec2(op->v[0], op->v[1])
                                                        : start + Vec2(op->v[4], op->v[5]) * t);
            return;
        }
        case Kind::Fade: {
            if (t >= 1.0f) {
                FlatTweens::writeOpacity(target, static_cast<uint8_t>(op->v[0]));
                return;
            }
            // Opacities are not negative, so adding one half rounds to the nearest.
            float value = op->v[1] + op->v[2] * t;
            FlatTweens::writeOpacity(target, static_cast<uint8_t>(value + 0.5f));
            return;
        }
        case Kind::ScaleTo:
        case Kind::ScaleBy: {
            // A ScaleTo has its end in v[0..1] from the copy, a ScaleBy in v[4..5] from startLeaf.
            const float* end = op->kind == Kind::ScaleTo ? &op->v[0] : &op->v[4];
            if (t >= 1.0f) {
                FlatTweens::writeScale(target, end[0], end[1]);
                return;
            }
            FlatTweens::writeScale(target, op->v[2] + (end[0] - op->v[2]) * t,
                                   op->v[3] + (end[1] - op->v[3]) * t);
            return;
        }
        case Kind::RotateTo:
            // The last write is the end angle as given. In a turn from 10 to 350 the values run
            // down towards -10, and the final one is 350.
            FlatTweens::writeRotation(target, t >= 1.0f ? op->v[0] : op->v[1] + op->v[2] * t);
            return;
        case Kind::RotateBy:
            FlatTweens::writeRotation(target, op->v[1] + op->v[0] * (t >= 1.0f ? 1.0f : t));
            return;
        case Kind::Tint:
            if (t >= 1.0f) {
                FlatTweens::writeColor(
                    target, {static_cast<uint8_t>(op->v[0]), static_cast<uint8_t>(op->v[1]),
                             static_cast<uint8_t>(op->v[2])});
                return;
            }
            FlatTweens::writeColor(
                target, {mixChannel(op->v[3], op->v[0], t), mixChannel(op->v[4], op->v[1], t),
                         mixChannel(op->v[5], op->v[2], t)});
            return;
        // A delay writes nothing to the node; its clock in advance() does all its work.
        case Kind::Delay:
            return;
        default:
            applyEase(op, target, t);
            return;
    }
}

// Bends the progress and applies it to the record that follows. The inner record's own clock and
// done flag are not used: the ease's clock drives both.
void applyEase(Op* op, Node* target, float t) {
    if (!Op::isEase(op->kind)) return;
    // At t >= 1 the curve is not asked, so its rounding cannot keep the inner record from writing
    // its exact end.
    float eased = 1.0f;
    if (t < 1.0f) {
        switch (op->kind) {
            case Kind::EaseIn:
                eased = easing::in(t, op->v[0]);
                break;
            case Kind::EaseOut:
                eased = easing::out(t, op->v[0]);
                break;
            case Kind::EaseInOut:
                eased = easing::inOut(t, op->v[0]);
                break;
            case Kind::EaseSineIn:
                eased = easing::sineIn(t);
                break;
            case Kind::EaseSineOut:
                eased = easing::sineOut(t);
                break;
            case Kind::EaseSineInOut:
                eased = easing::sineInOut(t);
                break;
            // EaseBounceOut is the one ease left here, as the test at the top has sent every other
            // kind away.
            default:
                eased = easing::bounceOut(t);
                break;
        }
    }
    applyAt(op + 1, target, eased);
}

void startOp(Op* op, Node* target);

// A composite or an ease: starts its parts.
void startTree(Op* op, Node* target) {
    switch (op->kind) {
        case Kind::Sequence:
            op->cursor = 1;
            // Just the first part starts now. A later part must take its start values from the
            // node as the parts before it left it, so stepSequence starts it when it is reached.
            startOp(op + 1, target);
            op->started = true;
            return;
        case Kind::Spawn:
            // All parts start at once, from the same node state. The offset moves by whole
            // subtrees: a move (1 record) and an eased fade (2 records) lie at offsets 1 and 2,
            // and the size is 4.
            for (uint16_t part = 1; part < op->size; part += op[part].size) {
                // startOp does not clear this flag, so without this line a spawn inside a repeat
                // would skip its parts from the second pass on.
                op[part].finished = false;
                startOp(op + part, target);
            }
            return;
        case Kind::Repeat:
            op->count = 0;
            // With no passes to do, the inner action is not started, and stepRepeat ends without
            // touching the node.
            if (op->times > 0) startOp(op + 1, target);
            return;
        case Kind::RepeatForever:
            startOp(op + 1, target);
            return;
        default:
            // An ease.
            startOp(op + 1, target);
            return;
    }
}

// Starts op as the action it copies starts; a leaf, the usual case, without a call.
[[gnu::always_inline]] inline void startOp(Op* op, Node* target) {
    // Clock and flag are reset on each start because repeats run the same records again for every
    // pass.
    op->elapsedSec = 0.0;
    op->done = false;
    // Relies on the order of Kind: the kinds up to Delay are single records without parts.
    if (op->kind <= Kind::Delay) {
        startLeaf(op, target);
    } else {
        startTree(op, target);
    }
}

// The clock of every interval: adds dtSec, applies the progress, and on reaching the duration
// applies exactly 1 and returns the surplus (a surplus within the tolerance is rounding).
[[gnu::always_inline]] inline float advance(Op* op, Node* target, float dtSec) {
    if (op->done) return dtSec;
    op->elapsedSec += dtSec;
    double duration = op->durationSec;
    // With a duration of 0.5, a clock at 0.4 and a step of 0.3, the interval ends and about 0.2 is
    // returned. For a step that is not negative, a zero duration ends here too, so the division
    // below is not reached with a zero divisor.
    if (op->elapsedSec + kEpsilonSec >= duration) {
        op->done = true;
        applyAt(op, target, 1.0f);
        double leftover = op->elapsedSec - duration;
        return leftover > kEpsilonSec ? static_cast<float>(leftover) : 0.0f;
    }
    applyAt(op, target, static_cast<float>(op->elapsedSec / duration));
    return 0.0f;
}

// The result is the time op did not use: 0 while it still runs, and the whole dtSec if it had
// ended before the call.
float stepOp(Op* op, Node* target, float dtSec);

// A part of a composite: an interval is stepped in place, a composite through stepOp.
[[gnu::always_inline]] inline float stepPart(Op* op, Node* target, float dtSec) {
    return Op::isComposite(op->kind) ? stepOp(op, target, dtSec) : advance(op, target, dtSec);
}

[[gnu::always_inline]] inline float stepSequence(Op* op, Node* target, float dtSec) {
    if (op->done) return dtSec;
    float remaining = dtSec;
    while (op->cursor < op->size) {
        Op* part = op + op->cursor;
        // False after an earlier part has ended; the first part was already started by startTree.
        if (!op->started) {
            startOp(part, target);
            op->started = true;
        }
        // The next part is started and stepped in the same call, even with a surplus of 0. With
        // two parts of 0.5 and a first step of 0.7, the first part ends and the second stands at
        // 0.2, a progress of 0.4.
        float left = stepPart(part, target, remaining);
        if (!part->done) return 0.0f;
        // Skips the whole subtree of the part, which may be an ease or a composite.
        op->cursor = static_cast<uint16_t>(op->cursor + part->size);
        op->started = false;
        remaining = left;
    }
    op->done = true;
    return remaining;
}

float stepSpawn(Op* op, Node* target, float dtSec) {
    if (op->done) return dtSec;
    float leftover = dtSec;
    bool allDone = true;
    for (uint16_t index = 1; index < op->size; index += op[index].size) {
        Op* part = op + index;
        // A part that ended in an earlier step must not be stepped again and has no say in the
        // surplus of this one.
        if (part->finished) continue;
        float left = stepPart(part, target, dtSec);
        if (part->done) {
            part->finished = true;
            // The spawn ends with its last part, so the smallest surplus counts: parts of 0.3 and
            // 0.5 in a first step of 0.6 leave 0.3 and 0.1, and 0.1 is passed on.
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.0f;
    op->done = true;
    return leftover;
}

float stepRepeat(Op* op, Node* target, float dtSec) {
    if (op->done) return dtSec;
    if (op->times == 0) {
        op->done = true;
        return dtSec;
    }
    Op* inner = op + 1;
    float remaining = dtSec;
    while (true) {
        float left = stepPart(inner, target, remaining);
        if (!inner->done) return 0.0f;
        ++op->count;
        if (op->count >= op->times) {
            op->done = true;
            // Returns before the restart below, so the node keeps the end state of the last pass.
            return left;
        }
        // Each pass takes its start values anew, so a repeated MoveBy goes on from where the last
        // pass left the node.
        startOp(inner, target);
        remaining = left;
    }
}

[[gnu::always_inline]] inline float stepRepeatForever(Op* op, Node* target, float dtSec) {
    // op->done is not set anywhere in this function, so stepTree does not report such a root as
    // ended.
    Op* inner = op + 1;
    float remaining = dtSec;
    while (true) {
        // The usual shape, a sequence of intervals repeated, is stepped without a call.
        float left = inner->kind == Kind::Sequence ? stepSequence(inner, target, remaining)
                                                   : stepPart(inner, target, remaining);
        if (!inner->done) return 0.0f;
        // Restarted even without a surplus, so that findHot finds a running part after this step.
        startOp(inner, target);
        // A pass that takes no time would loop for ever within one step.
        if (inner->durationSec <= 0.0f || left <= 0.0f) return 0.0f;
        // One step may hold several passes: with a pass of 0.4 and a step of 1.0, two passes end
        // and the third stands at about 0.2.
        remaining = left;
    }
}

float stepOp(Op* op, Node* target, float dtSec) {
    switch (op->kind) {
        case Kind::Sequence:
            return stepSequence(op, target, dtSec);
        case Kind::Spawn:
            return stepSpawn(op, target, dtSec);
        case Kind::Repeat:
            return stepRepeat(op, target, dtSec);
        case Kind::RepeatForever:
            return stepRepeatForever(op, target, dtSec);
        default:
            return advance(op, target, dtSec);
    }
}

// The one interval that a step of the whole tree would reach, or kNoHot when a spawn runs
// several at once or the tree has ended.
uint32_t findHot(const Op* ops, uint32_t index) {
    while (true) {
        const Op& op = ops[index];
        if (op.done) return kNoHot;
        switch (op.kind) {
            case Kind::Sequence:
                // Until a part has started, its start values are not taken and it must not be
                // lifted into a track.
                if (op.cursor >= op.size || !op.started) return kNoHot;
                index += op.cursor;
                break;
            case Kind::Repeat:
                // Also covers a repeat of zero passes, whose inner action was not started.
                if (op.count >= op.times) return kNoHot;
                index += 1;
                break;
            case Kind::RepeatForever:
                index += 1;
                break;
            case Kind::Spawn:
                return kNoHot;
            default:
                // An ease is returned as a whole, not its inner record, because the ease holds the
                // clock.
                return index;
        }
    }
}

}  // namespace

FlatTweens::Chain FlatTweens::chainOf(const Op* root) {
    const bool repeated = root->kind == Kind::RepeatForever;
    const Op* sequence = repeated ? root + 1 : root;
    if (sequence->kind != Kind::Sequence || sequence->size < 2) return Chain::None;
    for (uint16_t part = 1; part < sequence->size; ++part) {
        // An ease or a composite breaks the chain. With leaves alone each part is one record, and
        // handOn depends on that when it takes hot + 1 as the next part.
        if (sequence[part].kind > Kind::Delay) return Chain::None;
    }
    return repeated ? Chain::RepeatedSequence : Chain::Sequence;
}

FlatTweens::Id FlatTweens::add(Action* action, Node* target, Key key, uint64_t addedFrame,
                               bool paused, bool flat) {
    const std::size_t firstOp = m_ops.size();
    // build() can grow the pool and move it, so pointers into m_ops may not outlive this call. The
    // count is checked after the copy because size and cursor have 16 bits: a tree of more than
    // 65535 records would wrap them.
    bool flatTree =
        flat && build(action) && m_ops.size() - firstOp <= std::numeric_limits<uint16_t>::max();
    // A refused copy may have appended some records before it stopped; they are dropped here.
    if (!flatTree) m_ops.resize(firstOp);
    Id id;
    if (m_freeIds.empty()) {
        id = static_cast<Id>(m_where.size());
        m_where.push_back(0);
    } else {
        id = m_freeIds.back();
        m_freeIds.pop_back();
    }
    // Must come before the push_back below, as it records the index the new track is about to get.
    m_where[id] = kWaiting | static_cast<uint32_t>(m_waiting.size());
    Track track{};
    track.target = target;
    track.mode = Mode::Object;
    TrackInfo info{key,    action, addedFrame, static_cast<uint32_t>(firstOp),
                   kNoHot, id,     Chain::None};
    if (flatTree) {
        info.chain = chainOf(&m_ops[firstOp]);
        m_ops[firstOp].owner = id;
        // Starting must come before refreshHot, which reads the started flags and the start
        // values.
        startOp(&m_ops[firstOp], target);
        refreshHot(track, info);
        ++m_flatCount;
    }
    // Comes last because refreshHot sets the mode, which would undo the hold.
    setHeld(track, paused ? kPaused : 0);
    m_waiting.push_back(track);
    m_waitingInfos.push_back(info);
    return id;
}

void FlatTweens::refreshHot(Track& track, TrackInfo& info) {
    info.hotOp = findHot(m_ops.data(), info.firstOp);
    if (info.hotOp == kNoHot) {
        // No clock is lifted in this mode; kNoHot also tells stepTree that there is none to write
        // back.
        track.mode = Mode::Tree;
        return;
    }
    const Op& hot = m_ops[info.hotOp];
    track.elapsedSec = hot.elapsedSec;
    track.durationSec = hot.durationSec;
    switch (hot.kind) {
        case Kind::MoveTo:
        case Kind::MoveBy:
            track.mode = Mode::Move;
            // Start and span of the move, from v[2..5] of the record.
            for (int i = 0; i < 4; ++i) track.v[i] = hot.v[2 + i];
            return;
        case Kind::Fade:
            track.mode = Mode::Fade;
            track.v[0] = hot.v[1];
            track.v[1] = hot.v[2];
            return;
        default:
            // These kinds are applied from their record through hotOp, so the track needs just the
            // clock.
            track.mode = Mode::Other;
            return;
    }
}

bool FlatTweens::stepSlow(std::size_t index, float dtSec) {
    Track& track = m_tracks[index];
    if (track.held != 0) return false;
    if (track.mode == Mode::Other) {
        double elapsed = track.elapsedSec + dtSec;
        double duration = track.durationSec;
        // The reverse of the end test in advance(). The progress applied here stays below the end,
        // and the record's own clock is left behind until stepTree brings it up to date.
        if (elapsed + kEpsilonSec < duration) {
            track.elapsedSec = elapsed;
            applyAt(&m_ops[m_infos[index].hotOp], track.target,
                    static_cast<float>(elapsed / duration));
            return false;
        }
    }
    // If handOn declines, or another interval has reached its end, the track's clock is still
    // without dtSec, so the walk below adds it exactly once.
    if (track.mode <= Mode::Fade && handOn(index, dtSec)) return false;
    return stepTree(index, dtSec);
}

bool FlatTweens::handOn(std::size_t index, float dtSec) {
    Track& track = m_tracks[index];
    TrackInfo& info = m_infos[index];
    if (info.chain == Chain::None) return false;
    Op* sequence = &m_ops[info.firstOp + (info.chain == Chain::RepeatedSequence ? 1 : 0)];
    Op* hot = &m_ops[info.hotOp];
    // True when the hot record is the last part: in a sequence of three leaves the size is 4, and
    // cursor 3 wraps.
    const bool wraps = sequence->cursor + 1 >= sequence->size;
    // A plain sequence ends here, and a repeated one that takes no time must stop after one pass;
    // both are left to the walk.
    if (wraps && (info.chain != Chain::RepeatedSequence || sequence->durationSec <= 0.0f)) {
        return false;
    }
    Op* next = wraps ? sequence + 1 : hot + 1;
    if (next->kind > Kind::Fade) return false;
    // The running part ends as advance() ends it; the next must go on with the surplus.
    const double elapsed = track.elapsedSec + dtSec;
    const double leftover = elapsed - static_cast<double>(hot->durationSec);
    const float left = leftover > kEpsilonSec ? static_cast<float>(leftover) : 0.0f;
    // The next part would end within the same step too, which the walk handles. Up to this point
    // nothing has been written, as a false result promises.
    if (static_cast<double>(left) + kEpsilonSec >= next->durationSec) return false;
    Node* target = track.target;
    hot->elapsedSec = elapsed;
    hot->done = true;
    // The end must be on the node before startOp(next) reads its start values from it. In a
    // repeated sequence of one part next is this same record, so the restart must also follow the
    // done flag set above.
    applyAt(hot, target, 1.0f);
    if (wraps) {
        // The sequence ends and the repeat starts it again, stepping it only with a surplus.
        sequence->cursor = 1;
        sequence->elapsedSec = 0.0;
        sequence->done = false;
        startOp(next, target);
        sequence->started = true;
        if (left > 0.0f) advance(next, target, left);
    } else {
        sequence->cursor = static_cast<uint16_t>(sequence->cursor + 1);
        startOp(next, target);
        sequence->started = true;
        // Unlike after a wrap, the next part is stepped even with a surplus of 0, just as the loop
        // in stepSequence does.
        advance(next, target, left);
    }
    info.hotOp = static_cast<uint32_t>(next - m_ops.data());
    track.elapsedSec = next->elapsedSec;
    track.durationSec = next->durationSec;
    // The same slots as in refreshHot, which would otherwise search the tree for them; the two
    // must be kept in step.
    if (next->kind == Kind::Fade) {
        track.mode = Mode::Fade;
        track.v[0] = next->v[1];
        track.v[1] = next->v[2];
    } else {
        track.mode = Mode::Move;
        for (int i = 0; i < 4; ++i) track.v[i] = next->v[2 + i];
    }
    return true;
}

bool FlatTweens::stepTree(std::size_t index, float dtSec) {
    Track& track = m_tracks[index];
    TrackInfo& info = m_infos[index];
    // The record's clock dates from when the interval was lifted; walking with it would lose the
    // time the track has counted since.
    if (info.hotOp != kNoHot) m_ops[info.hotOp].elapsedSec = track.elapsedSec;
    Op* root = &m_ops[info.firstOp];
    switch (root->kind) {
        case Kind::RepeatForever:
            stepRepeatForever(root, track.target, dtSec);
            break;
        case Kind::Sequence:
            stepSequence(root, track.target, dtSec);
            break;
        default:
            stepPart(root, track.target, dtSec);
            break;
    }
    // The walk may have moved on to another part or restarted one, so the lifted clock and values
    // are taken again.
    refreshHot(track, info);
    return root->done;
}

}  // namespace eng
