#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Timers and per-frame updates, keyed by (target, key) and driven by stepped time.
//
// A timer first fires delaySec after it was scheduled (intervalSec when delaySec is 0), then
// every intervalSec; it fires repeat + 1 times in all, or forever with kRepeatForever. Interval 0
// fires every frame. The argument of a call is the stepped time since the timer's previous call
// (since scheduling, for the first). Due times advance by whole intervals, so nothing drifts; a
// timer fires at most once per update, and intervals a long frame skipped are not made up.
// Timers and updates added during update() are first stepped by the next update().
// Unscheduling (even a call-back's own key from inside it) is safe at any time.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules callback under (target, key), replacing what that pair had. A paused schedule
    // waits for resumeTarget(target); a target paused by pauseTarget pauses new schedules too.
    void schedule(std::function<void(float)> callback, void* target, float intervalSec,
                  unsigned repeat, float delaySec, bool paused, const std::string& key);
    void schedule(std::function<void(float)> callback, void* target, float intervalSec, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    // Timers and the update of target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    // The per-frame update of target (one per target; a second call replaces the first).
    // Updates run before timers, lowest priority first, then in the order they were added.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> cb);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Advances stepped time by dtSec times the time scale and fires what is due.
    void update(float dtSec);
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }
    // Stepped time the scheduler has advanced through, time scale applied.
    double getElapsedSec() const { return m_nowSec; }
    // Live timers (pending ones included), not counting updates.
    std::size_t getTimerCount() const;

private:
    struct Key {
        void* target;
        std::string name;
        bool operator==(const Key& o) const { return target == o.target && name == o.name; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // The update loop reads only the due times, kept in their own dense array; a paused or dead
    // timer is due at infinity there. The rest of a timer, hot fields first, lives apart.
    struct TimerInfo {
        std::function<void(float)> callback;
        double intervalSec;
        double lastCallSec;
        unsigned callsLeft;  // kRepeatForever: endless
        uint32_t flags;
        void* target;
        std::string key;
        double pausedRemainingSec;  // time to due while paused
        double pausedSinceCallSec;  // time since the last call while paused
    };
    struct Pending {
        double dueSec;
        TimerInfo info;
    };
    struct UpdateEntry {
        void* target;
        int priority;
        uint64_t order;
        std::function<void(float)> callback;
        bool paused;
        bool dead;
    };

    static constexpr uint32_t kPaused = 1;
    static constexpr uint32_t kDead = 2;

    void addTimer(double dueSec, TimerInfo info);
    void killTimer(std::size_t index);
    void compactTimers();
    void compactUpdates();
    void insertUpdate(UpdateEntry entry);
    void setPaused(std::size_t index, bool paused);
    void setPaused(double& dueSec, TimerInfo& info, bool paused);

    std::vector<double> m_due;
    std::vector<TimerInfo> m_infos;
    std::unordered_map<Key, std::size_t, KeyHash> m_index;  // live timers only
    std::vector<Pending> m_pending;                         // added during update()
    std::vector<UpdateEntry> m_updates;
    std::vector<UpdateEntry> m_pendingUpdates;
    struct TargetRecord {
        bool paused = false;
        uint32_t timers = 0;  // live timers, pending ones included
        bool hasUpdate = false;
    };
    TargetRecord* findTarget(void* target);
    void forgetTargetIfUnused(void* target);
    void fire(std::size_t index);

    std::unordered_map<void*, TargetRecord> m_targets;
    std::size_t m_deadTimers = 0;
    bool m_deadUpdates = false;
    bool m_updating = false;
    uint64_t m_updateOrder = 0;
    double m_nowSec = 0.0;
    float m_timeScale = 1.0f;
};

}  // namespace eng
