/*
 * Keeps a list of running actions per target and advances them once per frame. addAction() starts
 * an action and gives it a track in m_flat; update() steps the tracks, and handOff() handles what
 * they pass back. Removals all go through removeAt(), which during an update just blanks the slot,
 * and compact() later closes the gaps and releases the targets left without actions. Starting,
 * stopping or releasing an object can call back into this class, so elements are looked up again
 * after such calls.
 */
#include "engine/core/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/action/ActionStepper.h"
#include "engine/base/Log.h"
#include "engine/core/FlatTweensStep.h"
#include "engine/scene/Node.h"

namespace eng {

std::size_t ActionManager::ActionList::find(const Action* action) const {
    for (std::size_t i = 0; i < m_size; ++i) {
        if ((*this)[i] == action) return i;
    }
    return m_size;
}

std::size_t ActionManager::ActionList::countRunning() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_size; ++i) count += (*this)[i] != nullptr ? 1 : 0;
    return count;
}

std::size_t ActionManager::ActionList::findTrack(FlatTweens::Id track) const {
    for (std::size_t i = 0; i < m_size; ++i) {
        // Removed entries are skipped by their null action, so asking for kNone never matches a
        // blank slot.
        const Entry& found = i == 0 ? m_first : m_more[i - 1];
        if (found.action != nullptr && found.track == track) return i;
    }
    return m_size;
}

// m_more holds one entry fewer than m_size while the list is not empty; every change to the list
// must keep that.
void ActionManager::ActionList::push_back(Action* action, FlatTweens::Id track) {
    if (m_size == 0) {
        m_first = Entry{action, track};
    } else {
        m_more.push_back(Entry{action, track});
    }
    ++m_size;
}

void ActionManager::ActionList::erase(std::size_t index) {
    // Later entries move down one place, so order is kept: erasing index 0 of A, B, C copies B
    // into m_first and C into m_more[0], then drops the last slot.
    for (std::size_t i = index; i + 1 < m_size; ++i) entry(i) = entry(i + 1);
    if (m_size > 1) m_more.pop_back();
    --m_size;
}

void ActionManager::ActionList::removeNulls() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_size; ++read) {
        // The write position never passes the read position, so entries are compacted in place: A,
        // null, C becomes A, C with one entry in m_more.
        if ((*this)[read] != nullptr) entry(write++) = entry(read);
    }
    m_size = write;
    m_more.resize(write > 0 ? write - 1 : 0);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

// The pointer holds until m_elements next grows or is compacted, so don't keep it across calls
// that can add actions.
ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_elements[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_elements[it->second];
}

// The paused argument counts only when the target has no element yet; otherwise the element's
// present state applies to the new action too.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        log("ActionManager: null action or target not added");
        return;
    }
    if (action->getTarget() != nullptr && !action->isDone()) {
        log("ActionManager: the action already runs on a node; not added again");
        return;
    }
    Element* element = find(target);
    if (element == nullptr) {
        // One reference per element, however many actions it gets; compact() gives it back when
        // the element goes.
        target->retain();
        m_index[target] = m_elements.size();
        m_elements.push_back(Element{target, m_arrivals++, {}, paused, false});
        element = &m_elements.back();
    }
    action->retain();
    // The track stays kNone while the action starts, so a removal from inside startWithTarget()
    // has no track to take out of m_flat.
    element->actions.push_back(action, FlatTweens::kNone);
    const std::size_t index = element->actions.size() - 1;
    // The key is taken before starting, so actions added by the starting code get higher numbers
    // and sort after this one.
    const FlatTweens::Key key{element->arrival, m_additions++};
    // Starting may run code that adds targets or removes this action, so the element is found
    // again after it.
    action->startWithTarget(target);
    element = find(target);
    // A removal during the start leaves a shorter list, a blank slot or another action here; in
    // each case there is nothing left to track.
    if (element == nullptr || index >= element->actions.size() ||
        element->actions[index] != action) {
        return;
    }
    // Both paths start from the node as it is now; a flat copy then does the stepping.
    element->actions.entry(index).track =
        m_flat.add(action, target, key, m_frame, element->paused, m_flatEnabled);
}

void ActionManager::removeAt(Element& element, std::size_t index) {
    Action* action = element.actions[index];
    if (action == nullptr) return;
    FlatTweens::Id& track = element.actions.entry(index).track;
    if (track != FlatTweens::kNone) {
        m_flat.remove(track);
        track = FlatTweens::kNone;
    }
    m_needsCompact = true;
    // Erasing during an update would shift the indexes that callers further up the stack still
    // hold.
    if (m_updating) {
        // It may be the action being stepped: keep it alive until update() ends.
        element.actions[index] = nullptr;
        m_released.push_back(action);
    } else {
        element.actions.erase(index);
    }
    // The slot is cleared before stop(), so a nested removal cannot find the action and release it
    // twice. Code run by stop() may move the elements, so element is not used after this.
    action->stop();
    if (!m_updating) action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    Node* target = action->getOriginalTarget();
    Element* element = find(target);
    if (element == nullptr) return;
    std::size_t index = element->actions.find(action);
    if (index == element->actions.size()) return;
    removeAt(*element, index);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    // Stopping an action can run code that adds actions to this target; stop what is there.
    std::size_t count = element->actions.size();
    // Going backwards, an erase shifts just the entries already visited: with three actions the
    // indexes are 2, 1, 0.
    for (std::size_t i = count; i-- > 0;) {
        element = find(target);
        if (element == nullptr || i >= element->actions.size()) continue;
        removeAt(*element, i);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action != nullptr && action->getTag() == tag) {
            removeAt(*element, i);
            // At most one action goes, the earliest added with this tag.
            break;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    for (std::size_t i = element->actions.size(); i-- > 0;) {
        element = find(target);
        if (element == nullptr || i >= element->actions.size()) continue;
        Action* action = element->actions[i];
        if (action != nullptr && action->getTag() == tag) removeAt(*element, i);
    }
}

void ActionManager::removeAllActions() {
    // Indexes are used because stopping can add targets and move m_elements; targets added
    // meanwhile are reached as well, since the size is read again each round.
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        for (std::size_t i = m_elements[e].actions.size(); i-- > 0;) {
            if (i < m_elements[e].actions.size()) removeAt(m_elements[e], i);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (element == nullptr) return nullptr;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action != nullptr && action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (element == nullptr) return 0;
    return element->actions.countRunning();
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const Element& element : m_elements) count += element.actions.countRunning();
    return count;
}

void ActionManager::setPaused(Element& element, bool paused) {
    // Stored on the element as well as the tracks, so actions added later start in the same state.
    element.paused = paused;
    for (std::size_t i = 0; i < element.actions.size(); ++i) {
        const ActionList::Entry& entry = element.actions.entry(i);
        if (entry.track != FlatTweens::kNone) m_flat.setPaused(entry.track, paused);
    }
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) setPaused(*element, true);
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) setPaused(*element, false);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    // A target without an element reports false, so a pause is forgotten once its last action is
    // gone and compacted.
    return element != nullptr && element->paused;
}

void ActionManager::beginFrame() {
    ++m_frame;
    m_frameBegun = true;
}

void ActionManager::update(float dtSec) {
    if (m_updating) {
        log("ActionManager: update() called from inside an action; ignored");
        return;
    }
    // If beginFrame() already moved the count from 5 to 6, this update stays at 6; actions added
    // in between carry 6 and wait for 7.
    if (!m_frameBegun) ++m_frame;
    m_frameBegun = false;
    m_updating = true;
    // Every action has a track, in the order of the targets and of their actions; what is added
    // while stepping waits for the next frame, and nothing is erased before compact().
    m_flat.beginFrame(m_frame);
    m_flat.stepFrame(dtSec, [this, dtSec](FlatTweens::Id track, Action* action, Node* target,
                                          FlatTweens::Handoff what) {
        handOff(track, action, target, what, dtSec);
    });
    m_updating = false;
    compact();
}

void ActionManager::handOff(FlatTweens::Id track, Action* action, Node* target,
                            FlatTweens::Handoff what, float dtSec) {
    if (what == FlatTweens::Handoff::Step) {
        ActionStepper::step(action, dtSec);
        // The step may have removed the action (its track then is no longer live).
        if (!action->isDone() || !m_flat.isLive(track)) return;
    } else {
        // A flat action's object was not stepped, so its done flag has to be set here.
        action->m_done = true;
    }
    // Stepping may have added or removed targets, so the element is looked up afresh and the
    // action located by its track.
    Element* element = find(target);
    if (element == nullptr) return;
    std::size_t index = element->actions.findTrack(track);
    if (index < element->actions.size()) removeAt(*element, index);
}

void ActionManager::compact() {
    for (Action* action : m_released) action->release();
    m_released.clear();
    m_flat.compact();
    // Only after removals: a steady frame does not walk the targets again.
    if (!m_needsCompact) return;
    bool removedElement = false;
    for (Element& element : m_elements) {
        element.actions.removeNulls();
        // An element emptied between updates survives until here, so a target given a new action
        // before then keeps its place in the order.
        if (element.actions.empty()) {
            element.dead = true;
            removedElement = true;
        }
    }
    // Reset before the releases below, so a removal they trigger sets it again for the next pass.
    m_needsCompact = false;
    if (!removedElement) return;
    // Targets are released last: releasing one can destroy it and re-enter this manager.
    std::vector<Node*> released;
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_elements.size(); ++read) {
        if (m_elements[read].dead) {
            m_index.erase(m_elements[read].target);
            released.push_back(m_elements[read].target);
            continue;
        }
        if (write != read) {
            m_elements[write] = std::move(m_elements[read]);
            // Survivors keep their order and their index entry follows: with A dead in A, B, C, B
            // moves to 0 and C to 1.
            m_index[m_elements[write].target] = write;
        }
        ++write;
    }
    m_elements.resize(write);
    for (Node* target : released) target->release();
}

}  // namespace eng
