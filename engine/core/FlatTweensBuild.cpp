// The copy of an action tree into records: which classes step flat, and their values.

#include "engine/core/FlatTweens.h"

#include "engine/action/DelayTime.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseInOut.h"
#include "engine/action/EaseOut.h"
#include "engine/action/EaseSineIn.h"
#include "engine/action/EaseSineInOut.h"
#include "engine/action/EaseSineOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TintTo.h"

#include <typeinfo>  // exact classes: a class derived elsewhere keeps its own overrides
#include <vector>

namespace eng {

using Op = FlatTweens::Op;
using Kind = FlatTweens::Op::Kind;

namespace {

template <typename T>
bool isExactly(const Action* action) {
    // Compares the class of the object itself, so an instance of a derived class does not match.
    // typeid throws on a null pointer, which is why build() tests for null first.
    return typeid(*action) == typeid(T);
}

}  // namespace

// Appends the records of action and its parts; false when something in it is not flat.
bool FlatTweens::build(const Action* action) {
    if (action == nullptr) return false;
    const std::size_t index = m_ops.size();
    // Holds the place of this record so that it comes before its parts. The values are gathered in
    // a local op, since copying the parts can move the pool and leave a reference into it
    // dangling.
    m_ops.push_back({});
    Op op{};
    // add() gives the root its track's id; the records below it keep kNone.
    op.owner = FlatTweens::kNone;
    op.size = 1;
    std::vector<const FiniteTimeAction*> parts;
    if (isExactly<MoveTo>(action)) {
        auto* move = static_cast<const MoveTo*>(action);
        op.kind = Kind::MoveTo;
        op.v[0] = move->m_endPosition.x;
        op.v[1] = move->m_endPosition.y;
    } else if (isExactly<MoveBy>(action)) {
        auto* move = static_cast<const MoveBy*>(action);
        op.kind = Kind::MoveBy;
        op.v[0] = move->m_delta.x;
        op.v[1] = move->m_delta.y;
    } else if (isExactly<FadeTo>(action) || isExactly<FadeIn>(action) ||
               isExactly<FadeOut>(action)) {
        op.kind = Kind::Fade;
        // FadeIn and FadeOut are read through FadeTo, so both must derive from it. They still need
        // their own tests above, because isExactly does not accept a derived class.
        op.v[0] = static_cast<const FadeTo*>(action)->m_endOpacity;
    } else if (isExactly<ScaleTo>(action)) {
        auto* scale = static_cast<const ScaleTo*>(action);
        op.kind = Kind::ScaleTo;
        op.v[0] = scale->m_endScaleX;
        op.v[1] = scale->m_endScaleY;
    } else if (isExactly<ScaleBy>(action)) {
        auto* scale = static_cast<const ScaleBy*>(action);
        op.kind = Kind::ScaleBy;
        // The factors alone are known here; startLeaf turns them into end values once the node's
        // scale can be read.
        op.v[0] = scale->m_factorX;
        op.v[1] = scale->m_factorY;
    } else if (isExactly<RotateTo>(action)) {
        op.kind = Kind::RotateTo;
        op.v[0] = static_cast<const RotateTo*>(action)->m_endDeg;
    } else if (isExactly<RotateBy>(action)) {
        op.kind = Kind::RotateBy;
        op.v[0] = static_cast<const RotateBy*>(action)->m_deltaDeg;
    } else if (isExactly<TintTo>(action)) {
        const Color3B& end = static_cast<const TintTo*>(action)->m_endColor;
        op.kind = Kind::Tint;
        op.v[0] = end.r;
        op.v[1] = end.g;
        op.v[2] = end.b;
    } else if (isExactly<DelayTime>(action)) {
        op.kind = Kind::Delay;
    } else if (isExactly<Sequence>(action)) {
        op.kind = Kind::Sequence;
        for (const auto& part : static_cast<const Sequence*>(action)->m_actions) {
            parts.push_back(part.get());
        }
    } else if (isExactly<Spawn>(action)) {
        op.kind = Kind::Spawn;
        for (const auto& part : static_cast<const Spawn*>(action)->m_actions) {
            parts.push_back(part.get());
        }
    } else if (isExactly<Repeat>(action)) {
        auto* repeat = static_cast<const Repeat*>(action);
        op.kind = Kind::Repeat;
        op.times = repeat->m_times;
        parts.push_back(repeat->getInnerAction());
    } else if (isExactly<RepeatForever>(action)) {
        op.kind = Kind::RepeatForever;
        parts.push_back(static_cast<const RepeatForever*>(action)->getInnerAction());
    } else {
        const ActionEase* ease = dynamic_cast<const ActionEase*>(action);
        // Neither one of the classes above nor an ease: the whole tree is refused, however deep
        // this action lies in it.
        if (ease == nullptr) return false;
        if (isExactly<EaseIn>(action)) {
            op.kind = Kind::EaseIn;
        } else if (isExactly<EaseOut>(action)) {
            op.kind = Kind::EaseOut;
        } else if (isExactly<EaseInOut>(action)) {
            op.kind = Kind::EaseInOut;
        } else if (isExactly<EaseSineIn>(action)) {
            op.kind = Kind::EaseSineIn;
        } else if (isExactly<EaseSineOut>(action)) {
            op.kind = Kind::EaseSineOut;
        } else if (isExactly<EaseSineInOut>(action)) {
            op.kind = Kind::EaseSineInOut;
        } else if (isExactly<EaseBounceOut>(action)) {
            op.kind = Kind::EaseBounceOut;
        } else {
            // An ease of another class has a curve that applyEase does not know.
            return false;
        }
        // applyEase reads v[0] for EaseIn, EaseOut and EaseInOut; the sine and bounce curves take
        // no rate.
        if (auto* rated = dynamic_cast<const EaseRateAction*>(action)) op.v[0] = rated->getRate();
        parts.push_back(ease->getInnerAction());
    }
    for (const FiniteTimeAction* part : parts) {
        const std::size_t partIndex = m_ops.size();
        // Copying depth first puts each part's subtree right behind the one before it, as the
        // walks by size need. On failure the records appended so far stay in the pool, and add()
        // cuts them off.
        if (!build(part)) return false;
        // An ease seeks its inner action by progress; only leaves and eases are flat there.
        if (Op::isEase(op.kind) && Op::isComposite(m_ops[partIndex].kind)) return false;
    }
    // Every kind above is a finite action.
    op.durationSec = static_cast<const FiniteTimeAction*>(action)->getDuration();
    // Counts this record and all below it: a sequence of a move and an eased fade has 1 + 1 + 2 =
    // 4. The cast can wrap for a huge tree, which add() then refuses by the full count.
    op.size = static_cast<uint16_t>(m_ops.size() - index);
    // Looked up by index again, because the pool may have moved while the parts were copied.
    m_ops[index] = op;
    return true;
}

}  // namespace eng
