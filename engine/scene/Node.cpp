/*
 * Keeps the scene tree and ties each node's timers, actions and listeners to its place in it.
 * Adding a child goes through insertChild and removing one through detachChild, which keep the
 * reference count, the parent link and the enter and exit calls in step. m_running and m_paused
 * together decide whether timers and actions run: work added while the node is out of a running
 * tree or paused starts out paused, and onEnter or resume sets it going. Life-cycle methods walk
 * held copies of the child list, since the calls they make may change the tree.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

namespace {
// Shared by all nodes, so the arrival numbers of any two siblings can be compared. It goes up
// whenever a child is attached or a z-order changes.
uint64_t s_arrivalCounter = 0;

// Children to visit while the visit may change the tree: each is held until visited.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

// A child that is also retained elsewhere outlives this node, so its parent link is cleared before
// the release. The scheduler's call-backs capture a plain pointer to the node, so its entries have
// to go before the memory does.
Node::~Node() {
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // Never create a director while tearing down: the engine may be going away.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        director->getEventDispatcher()->removeEventListenersForTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
}

bool Node::init() {
    return true;
}

// ---- tree ----

void Node::addChild(Node* child) {
    // Keeps the z-order the child already has. A null child is passed on with 0 and reported by
    // the overload below.
    addChild(child, child != nullptr ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        log("Node::addChild: null child");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr) {
        log("Node::addChild: null child");
        return;
    }
    // Set before the insertion because insertChild may run the child's onEnter, which can then
    // already read the tag.
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == nullptr) {
        log("Node::addChild: null child");
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
}

// The one place where a child is attached. Both checks come before any change to the links, so a
// refused child keeps its parent, z-order and reference count.
void Node::insertChild(Node* child, int localZOrder) {
    if (child->m_parent != nullptr) {
        log("Node::addChild: the child already has a parent; not added");
        return;
    }
    // Climbs from this node to the root. If A holds B, then B.addChild(A) meets A on the way up
    // and is refused; the cycle would make every later walk up the parents endless.
    for (const Node* n = this; n != nullptr; n = n->m_parent) {
        if (n == child) {
            log("Node::addChild: a node cannot be its own descendant; not added");
            return;
        }
    }
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_arrival = ++s_arrivalCounter;
    m_children.push_back(child);
    m_childrenSorted = false;
    // The parent has already entered, so nothing else would start this child; it gets both calls
    // at once. Under a parent that is not running it waits for the parent's onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child may lose its last other reference in onExit, in cleanup or at the release below;
    // this one keeps it valid to the end of the method.
    RefPtr<Node> hold(child);
    if (m_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit and cleanup may have changed the tree; look the child up again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // If one of those calls has already detached the child, its reference was released then, and a
    // second release would upset the count.
    if (it == m_children.end() || child->m_parent != this) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child == nullptr) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (child == nullptr) {
        log("Node::removeChildByName: no child named '%s'", name.c_str());
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        // Removing an earlier child can run call-backs that detach or move a later one; the copy
        // still lists it, so its parent is checked again.
        if (child->m_parent == this) detachChild(child.get(), cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr) m_parent->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in the list as it stands. No sort runs
// here, so with duplicate tags that need not be the first in drawing order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return m_children;
}

// Sorts only when an insertion or a z-order change has cleared the flag, so several additions in a
// row cost one sort. std::sort is not stable, and the arrival number settles ties: (z 0, arrival
// 7), (z -1, arrival 9), (z 0, arrival 5) become arrivals 9, 5, 7.
void Node::sortChildren() const {
    if (m_childrenSorted) return;
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_arrival < b->m_arrival;
    });
    m_childrenSorted = true;
}

Scene* Node::getScene() const {
    for (const Node* n = this; n != nullptr; n = n->m_parent) {
        if (auto* scene = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(scene);
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->m_parent != this) return;
    child->setLocalZOrder(localZOrder);
}

void Node::setLocalZOrder(int localZOrder) {
    // Setting the same value keeps the node's place among its equals; a real change gives it a new
    // arrival number, which puts it after siblings that already have that z-order.
    if (localZOrder == m_localZOrder) return;
    m_localZOrder = localZOrder;
    m_arrival = ++s_arrivalCounter;
    if (m_parent != nullptr) m_parent->m_childrenSorted = false;
}

void Node::setUserObject(Ref* object) {
    m_userObject = object;
}

// ---- life cycle ----

void Node::onEnter() {
    m_running = true;
    // A node paused by pause() keeps its timers and actions waiting on entry, until resume() is
    // called.
    if (!m_paused) {
        Director* director = Director::getInstance();
        director->getScheduler()->resumeTarget(this);
        director->getActionManager()->resumeTarget(this);
    }
    for (const RefPtr<Node>& child : snapshot(getChildren())) {
        // m_running is already true here, so a child added by a sibling's onEnter has been entered
        // by insertChild; the check avoids entering it twice.
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : snapshot(getChildren())) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    // Children leave before their parent, the reverse of onEnter, so this node still counts as
    // running while they exit.
    for (const RefPtr<Node>& child : snapshot(getChildren())) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
    m_running = false;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // The copy holds the children, so a cleanup override that removes a sibling does not leave a
    // dangling pointer in this loop.
    for (const RefPtr<Node>& child : snapshot(m_children)) child->cleanup();
}

void Node::pause() {
    m_paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    m_paused = false;
    Director* director = Director::getInstance();
    // Outside a running tree only the flag and the listeners change; timers and actions stay
    // paused until onEnter finds m_paused cleared.
    if (m_running) {
        director->getScheduler()->resumeTarget(this);
        director->getActionManager()->resumeTarget(this);
    }
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        log("Node::runAction: null action");
        return nullptr;
    }
    // The last argument adds the action paused when the node is not running or is paused, so an
    // action may be given to a node before it joins the tree.
    Director::getInstance()->getActionManager()->addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAction(Action* action) {
    if (action != nullptr) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- schedules ----

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSec,
                    const std::string& key) {
    schedule(std::move(callback), intervalSec, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSec, unsigned repeat,
                    float delaySec, const std::string& key) {
    if (!callback) {
        log("Node::schedule: empty call-back for '%s'", key.c_str());
        return;
    }
    // The node is held while its call-back runs, so the call-back may remove it.
    auto held = [this, callback = std::move(callback)](float dtSec) {
        RefPtr<Node> hold(this);
        callback(dtSec);
    };
    // The other schedule overloads and scheduleOnce end up here, so the check for an empty
    // call-back and the paused start hold for them too.
    Director::getInstance()->getScheduler()->schedule(std::move(held), this, intervalSec, repeat,
                                                      delaySec, !m_running || m_paused, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delaySec,
                        const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delaySec, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !m_running || m_paused,
                                                            [this](float dtSec) {
                                                                // update may remove this node from its parent and
                                                                // drop the last other reference; the hold keeps it
                                                                // alive until update returns.
                                                                RefPtr<Node> hold(this);
                                                                update(dtSec);
                                                            });
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float dtSec) {
    (void)dtSec;
}

}  // namespace eng
