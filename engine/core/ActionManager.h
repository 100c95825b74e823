#pragma once

#include "engine/core/FlatTweens.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs the actions of nodes. A target is retained while it has actions, so an action may remove
// its own node; actions removed while update() runs are released after it. A removed or finished
// action gets stop() at once; a target left without actions is released by the next update()
// (or when the manager goes), so tearing down many nodes costs no more than one pass. Actions added
// after the frame's time advanced (see beginFrame) are first stepped by the next update(), so an
// action started at time T ends at T + duration.
// The engine's own interval actions, and sequences, spawns and repeats made of them, step flat
// (see FlatTweens): same node state frame by frame, a fraction of the cost. The action objects
// of a flat tree are then not stepped: isDone() of the added action turns true when it ends,
// but the elapsed time and the parts' own state stay as they were when it started.
// A frame steps targets in the order they got their first action, and each target's actions in
// the order they were added, flat or not; every action has a track in FlatTweens, whose one pass
// over its tracks hands the others back to be stepped through their objects.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts action on target (action->startWithTarget) and retains both.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    // The first running action of target with tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the moment stepped time advances for this frame: actions added from now on wait for
    // the next update(). update() does this itself when it was not called.
    void beginFrame();
    // Steps every running action by dtSec.
    void update(float dtSec);

    // Whether actions added from now on may step flat (on by default). Off, every action steps
    // through its objects; tests and benchmarks compare the two.
    void setFlatSteppingEnabled(bool enabled) { m_flatEnabled = enabled; }
    bool isFlatSteppingEnabled() const { return m_flatEnabled; }
    // How many running actions step flat.
    std::size_t getNumberOfFlatActions() const { return m_flat.flatCount(); }

private:
    // The actions of one target in the order they were added (retained; null once removed during
    // update()), each with its track in m_flat (FlatTweens::kNone once removed). The first is
    // held in place, so a target that runs one action, the usual case, needs no more memory.
    class ActionList {
    public:
        struct Entry {
            Action* action = nullptr;
            FlatTweens::Id track = FlatTweens::kNone;
        };
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        Entry& entry(std::size_t index) { return index == 0 ? m_first : m_more[index - 1]; }
        Action*& operator[](std::size_t index) { return entry(index).action; }
        Action* operator[](std::size_t index) const {
            return index == 0 ? m_first.action : m_more[index - 1].action;
        }
        // The index of action, or size() when it is not here.
        std::size_t find(const Action* action) const;
        // The index of the entry of track, or size() when it is not here.
        std::size_t findTrack(FlatTweens::Id track) const;
        // The actions not removed.
        std::size_t countRunning() const;
        void push_back(Action* action, FlatTweens::Id track);
        void erase(std::size_t index);
        void removeNulls();

    private:
        Entry m_first;
        std::size_t m_size = 0;
        std::vector<Entry> m_more;  // the actions after the first
    };

    struct Element {
        Node* target;      // retained
        uint64_t arrival;  // orders the targets' tracks in a frame
        ActionList actions;
        bool paused;
        bool dead;
    };

    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void removeAt(Element& element, std::size_t index);
    // What a frame's step of the tracks hands back: an action to step, or a flat one ended.
    void handOff(FlatTweens::Id track, Action* action, Node* target, FlatTweens::Handoff what,
                 float dtSec);
    void setPaused(Element& element, bool paused);
    void compact();

    std::vector<Element> m_elements;
    std::unordered_map<const Node*, std::size_t> m_index;
    std::vector<Action*> m_released;  // removed during update(), released after it
    FlatTweens m_flat;
    uint64_t m_frame = 0;
    uint64_t m_arrivals = 0;   // targets that got an element, for the order of their tracks
    uint64_t m_additions = 0;  // actions added, for the order of one target's tracks
    bool m_frameBegun = false;
    bool m_updating = false;
    bool m_needsCompact = false;
    bool m_flatEnabled = true;
};

}  // namespace eng
