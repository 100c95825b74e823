#include "engine/core/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_elements[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_elements[it->second];
}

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
        target->retain();
        m_index[target] = m_elements.size();
        m_elements.push_back(Element{target, {}, paused, false});
        element = &m_elements.back();
    }
    action->retain();
    action->m_addedFrame = m_frame;
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, std::size_t index) {
    Action* action = element.actions[index];
    if (action == nullptr) return;
    m_needsCompact = true;
    if (m_updating) {
        // It may be the action being stepped: keep it alive until update() ends.
        element.actions[index] = nullptr;
        m_released.push_back(action);
    } else {
        element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    action->stop();
    if (!m_updating) action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    Node* target = action->getOriginalTarget();
    Element* element = find(target);
    if (element == nullptr) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it == element->actions.end()) return;
    removeAt(*element, static_cast<std::size_t>(it - element->actions.begin()));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    // Stopping an action can run code that adds actions to this target; stop what is there.
    std::size_t count = element->actions.size();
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
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        for (std::size_t i = m_elements[e].actions.size(); i-- > 0;) {
            if (i < m_elements[e].actions.size()) removeAt(m_elements[e], i);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (element == nullptr) return nullptr;
    for (Action* action : element->actions) {
        if (action != nullptr && action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (element == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const Element& element : m_elements) {
        for (const Action* action : element.actions) count += action != nullptr ? 1 : 0;
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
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
    if (!m_frameBegun) ++m_frame;
    m_frameBegun = false;
    m_updating = true;
    // Indices, not references: stepping may add targets (growing m_elements) or actions.
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        if (m_elements[e].paused) continue;
        for (std::size_t i = 0; i < m_elements[e].actions.size(); ++i) {
            Action* action = m_elements[e].actions[i];
            if (action == nullptr || action->m_addedFrame >= m_frame) continue;
            action->step(dtSec);
            // The step may have removed the action or paused the target.
            Element& element = m_elements[e];
            if (element.actions[i] != action) continue;
            if (action->isDone()) removeAt(element, i);
            if (element.paused) break;
        }
    }
    m_updating = false;
    compact();
}

void ActionManager::compact() {
    for (Action* action : m_released) action->release();
    m_released.clear();
    // Only after removals: a steady frame does not walk the targets again.
    if (!m_needsCompact) return;
    bool removedElement = false;
    for (Element& element : m_elements) {
        element.actions.erase(std::remove(element.actions.begin(), element.actions.end(),
                                          static_cast<Action*>(nullptr)),
                              element.actions.end());
        if (element.actions.empty()) {
            element.dead = true;
            removedElement = true;
        }
    }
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
            m_index[m_elements[write].target] = write;
        }
        ++write;
    }
    m_elements.resize(write);
    for (Node* target : released) target->release();
}

}  // namespace eng
