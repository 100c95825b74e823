/*
 * Keeps a stepped clock and, on each update(), moves it on, runs the per-frame updates and then
 * fires the timers that are due. A timer is split between m_due and m_infos, which share an index,
 * and m_index finds it by target and key; m_targets counts what a target has and remembers its
 * pause. While update() runs, entries are only flagged dead and new ones wait in pending lists;
 * after the loops the dead are packed away and the pending ones join. Code that changes timers
 * must keep m_due, m_infos, m_index and the target's count in step.
 */
#include "engine/core/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>  // std::floor for the intervals a long frame skipped
#include <limits>

namespace eng {

namespace {
// A due time this close counts as reached: sums of float frame times land within it.
constexpr double kDueEpsilonSec = 1e-6;
// The due time of a paused or dead timer: never reached.
constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

std::size_t Scheduler::KeyHash::operator()(const Key& k) const {
    return std::hash<void*>()(k.target) ^ (std::hash<std::string>()(k.name) * 31u);
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The pointer holds while other targets come and go, as an unordered_map does not move its
// elements, but not once this target's own record is erased.
Scheduler::TargetRecord* Scheduler::findTarget(void* target) {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : &it->second;
}

// A paused record stays even with nothing scheduled, because it is what makes later schedules for
// the target start paused. Callers that hold a record must look it up again after this call.
void Scheduler::forgetTargetIfUnused(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    const TargetRecord& record = it->second;
    if (!record.paused && record.timers == 0 && !record.hasUpdate) m_targets.erase(it);
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float intervalSec,
                         bool paused, const std::string& key) {
    schedule(std::move(callback), target, intervalSec, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float intervalSec,
                         unsigned repeat, float delaySec, bool paused, const std::string& key) {
    if (!callback) {
        log("Scheduler: empty call-back for '%s' not scheduled", key.c_str());
        return;
    }
    // Comes before the record is fetched below, since dropping the old timer can erase that
    // record.
    unschedule(key, target);
    double interval = intervalSec > 0.0f ? intervalSec : 0.0;
    double delay = delaySec > 0.0f ? delaySec : 0.0;
    TargetRecord& record = m_targets[target];
    bool startPaused = paused || record.paused;
    // At time 10 an interval of 2 without a delay gives a first call at 12; with a delay of 5 it
    // comes at 15.
    double firstDueSec = m_nowSec + (delay > 0.0 ? delay : interval);
    // repeat counts the calls after the first, so repeat 2 gives callsLeft 3, and the test against
    // kRepeatForever keeps UINT_MAX from wrapping to 0. The last two fields are filled as if the
    // timer had just been paused, so that one which starts paused resumes like any other.
    TimerInfo info{std::move(callback),
                   interval,
                   m_nowSec,
                   repeat >= kRepeatForever ? kRepeatForever : repeat + 1,
                   startPaused ? kPaused : 0u,
                   target,
                   key,
                   firstDueSec - m_nowSec,
                   0.0};
    ++record.timers;
    addTimer(startPaused ? kNever : firstDueSec, std::move(info));
}

void Scheduler::addTimer(double dueSec, TimerInfo info) {
    if (m_updating) {
        m_pending.push_back({dueSec, std::move(info)});
        return;
    }
    m_index[Key{info.target, info.key}] = m_due.size();
    m_due.push_back(dueSec);
    m_infos.push_back(std::move(info));
}

// Leaves the slot in place, so the indices a running loop uses stay valid; compactTimers removes
// it later. The infinite due time keeps update() from firing it if its slot has not been reached
// yet.
void Scheduler::killTimer(std::size_t index) {
    TimerInfo& info = m_infos[index];
    info.flags |= kDead;
    m_due[index] = kNever;
    m_index.erase(Key{info.target, info.key});
    ++m_deadTimers;
    if (TargetRecord* record = findTarget(info.target)) {
        --record->timers;
        forgetTargetIfUnused(info.target);
    }
    // Outside update() no call-back runs, so its captures can go now.
    if (!m_updating) info.callback = nullptr;
}

// A pair has at most one live timer, either in m_index or in m_pending, because schedule calls
// this first. The search can therefore stop at the first match.
void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = m_index.find(Key{target, key});
    if (it != m_index.end()) {
        killTimer(it->second);
        return;
    }
    for (auto p = m_pending.begin(); p != m_pending.end(); ++p) {
        if (p->info.target == target && p->info.key == key) {
            m_pending.erase(p);
            if (TargetRecord* record = findTarget(target)) {
                --record->timers;
                forgetTargetIfUnused(target);
            }
            return;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    TargetRecord* record = findTarget(target);
    if (record == nullptr || record->timers == 0) return;
    for (auto p = m_pending.begin(); p != m_pending.end();) {
        if (p->info.target == target) {
            p = m_pending.erase(p);
            --record->timers;
        } else {
            ++p;
        }
    }
    for (std::size_t i = 0; i < m_due.size() && record->timers > 0; ++i) {
        if ((m_infos[i].flags & kDead) == 0 && m_infos[i].target == target) {
            killTimer(i);
            // killTimer may have erased the record along with its last timer, so the pointer is
            // fetched again before the loop test reads it.
            record = findTarget(target);
            if (record == nullptr) break;
        }
    }
    forgetTargetIfUnused(target);
}

void Scheduler::unscheduleAll() {
    for (std::size_t i = 0; i < m_due.size(); ++i) {
        if ((m_infos[i].flags & kDead) == 0) killTimer(i);
    }
    m_pending.clear();
    for (UpdateEntry& entry : m_updates) entry.dead = true;
    m_deadUpdates = !m_updates.empty();
    m_pendingUpdates.clear();
    // Records of paused targets survive with their counts cleared, so those targets still pause
    // what is scheduled next.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        it->second.timers = 0;
        it->second.hasUpdate = false;
        it = it->second.paused ? std::next(it) : m_targets.erase(it);
    }
    if (!m_updating) {
        compactTimers();
        compactUpdates();
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    if (m_index.count(Key{target, key}) != 0) return true;
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
        return p.info.target == target && p.info.key == key;
    });
}

std::size_t Scheduler::getTimerCount() const {
    return m_index.size() + m_pending.size();
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               std::function<void(float)> cb) {
    if (!cb) {
        log("Scheduler: empty update call-back not scheduled");
        return;
    }
    unscheduleUpdate(target);
    TargetRecord& record = m_targets[target];
    record.hasUpdate = true;
    UpdateEntry entry{target, priority, ++m_updateOrder, std::move(cb), paused || record.paused,
                      false};
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

// Order numbers grow with each scheduleUpdate, so equal priorities run in the order of those
// calls, even for entries that waited in the pending list.
void Scheduler::insertUpdate(UpdateEntry entry) {
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                               [](const UpdateEntry& a, const UpdateEntry& b) {
                                   if (a.priority != b.priority) return a.priority < b.priority;
                                   return a.order < b.order;
                               });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    bool found = false;
    for (UpdateEntry& entry : m_updates) {
        if (!entry.dead && entry.target == target) {
            entry.dead = true;
            m_deadUpdates = true;
            found = true;
        }
    }
    auto pending = std::remove_if(m_pendingUpdates.begin(), m_pendingUpdates.end(),
                                  [target](const UpdateEntry& e) { return e.target == target; });
    found = found || pending != m_pendingUpdates.end();
    m_pendingUpdates.erase(pending, m_pendingUpdates.end());
    if (!found) return;
    if (TargetRecord* record = findTarget(target)) {
        record->hasUpdate = false;
        forgetTargetIfUnused(target);
    }
    if (!m_updating) compactUpdates();
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.hasUpdate;
}

void Scheduler::setPaused(std::size_t index, bool paused) {
    setPaused(m_due[index], m_infos[index], paused);
}

// A timer paused at 3, due at 5 and last called at 2, keeps 2 left and 1 passed; resumed at 10, it
// is due at 12 and its last call counts as 9. A dead timer is left alone, or a resume would give
// it a finite due time again.
void Scheduler::setPaused(double& dueSec, TimerInfo& info, bool paused) {
    bool isPaused = (info.flags & kPaused) != 0;
    if (paused == isPaused || (info.flags & kDead) != 0) return;
    // While paused a timer's clock stands still: keep what was left and restore it on resume.
    if (paused) {
        info.flags |= kPaused;
        info.pausedRemainingSec = dueSec - m_nowSec;
        info.pausedSinceCallSec = m_nowSec - info.lastCallSec;
        dueSec = kNever;
    } else {
        info.flags &= ~kPaused;
        dueSec = m_nowSec + info.pausedRemainingSec;
        info.lastCallSec = m_nowSec - info.pausedSinceCallSec;
    }
}

void Scheduler::pauseTarget(void* target) {
    TargetRecord& record = m_targets[target];
    if (record.paused) return;
    record.paused = true;
    if (record.timers > 0) {
        for (std::size_t i = 0; i < m_due.size(); ++i) {
            if (m_infos[i].target == target) setPaused(i, true);
        }
        for (Pending& p : m_pending) {
            if (p.info.target == target) setPaused(p.dueSec, p.info, true);
        }
    }
    if (record.hasUpdate) {
        for (UpdateEntry& entry : m_updates) {
            if (entry.target == target) entry.paused = true;
        }
        for (UpdateEntry& entry : m_pendingUpdates) {
            if (entry.target == target) entry.paused = true;
        }
    }
}

// Does not return early when the target is not paused, because single timers and updates may have
// been scheduled with paused set, and this is what starts them.
void Scheduler::resumeTarget(void* target) {
    TargetRecord* record = findTarget(target);
    if (record == nullptr) return;
    record->paused = false;
    if (record->timers > 0) {
        for (std::size_t i = 0; i < m_due.size(); ++i) {
            if (m_infos[i].target == target) setPaused(i, false);
        }
        for (Pending& p : m_pending) {
            if (p.info.target == target) setPaused(p.dueSec, p.info, false);
        }
    }
    if (record->hasUpdate) {
        for (UpdateEntry& entry : m_updates) {
            if (entry.target == target) entry.paused = false;
        }
        for (UpdateEntry& entry : m_pendingUpdates) {
            if (entry.target == target) entry.paused = false;
        }
    }
    forgetTargetIfUnused(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void Scheduler::update(float dtSec) {
    if (m_updating) {
        log("Scheduler: update() called from inside a call-back; ignored");
        return;
    }
    double stepSec = dtSec > 0.0f ? static_cast<double>(dtSec) * m_timeScale : 0.0;
    // The clock moves before any call-back runs, so what a call-back schedules is timed from the
    // end of this step.
    m_nowSec += stepSec;
    m_updating = true;
    // Entries are only flagged while the loops run (additions wait in the pending lists), so
    // the vectors keep their places and a running call-back is never moved or destroyed.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        if (m_updates[i].dead || m_updates[i].paused) continue;
        m_updates[i].callback(static_cast<float>(stepSec));
    }
    double now = m_nowSec + kDueEpsilonSec;
    // The array is never resized while the loop runs, so its data pointer stays valid.
    const double* due = m_due.data();
    std::size_t count = m_due.size();
    // Slots are visited in array order, so timers due in the same step fire in the order they were
    // added, not by due time. A call-back that kills or pauses a later timer writes infinity to
    // its slot, which this loop then reads.
    for (std::size_t i = 0; i < count; ++i) {
        if (due[i] <= now) fire(i);
    }
    m_updating = false;

    // The dead go before the pending timers join, so the positions stored in m_index below are
    // final.
    if (m_deadTimers > 0) compactTimers();
    for (Pending& p : m_pending) {
        m_index[Key{p.info.target, p.info.key}] = m_due.size();
        m_due.push_back(p.dueSec);
        m_infos.push_back(std::move(p.info));
    }
    m_pending.clear();
    if (m_deadUpdates) compactUpdates();
    for (UpdateEntry& entry : m_pendingUpdates) insertUpdate(std::move(entry));
    m_pendingUpdates.clear();
}

void Scheduler::fire(std::size_t index) {
    // The timer's state is settled before its call-back runs, as that may pause, kill or replace
    // this very timer. The references stay valid because neither array is resized during the
    // loops.
    double& dueSec = m_due[index];
    TimerInfo& info = m_infos[index];
    auto sinceCall = static_cast<float>(m_nowSec - info.lastCallSec);
    info.lastCallSec = m_nowSec;
    if (info.callsLeft != kRepeatForever && --info.callsLeft == 0) {
        // The last call: gone from the index before it runs, so it may schedule its own key.
        killTimer(index);
    } else if (info.intervalSec <= 0.0) {
        dueSec = m_nowSec;
    } else {
        // Whole intervals from the previous due time keep the timer on its grid (no drift).
        dueSec += info.intervalSec;
        // With interval 1, due time 1 and now at 3.5, the due time first becomes 2; floor(1.5) + 1
        // = 2 more intervals take it to 4, so the calls for 2 and 3 are skipped.
        double now = m_nowSec + kDueEpsilonSec;
        if (dueSec <= now) {
            dueSec += info.intervalSec * (std::floor((now - dueSec) / info.intervalSec) + 1.0);
        }
    }
    info.callback(sinceCall);
}

// Packs both arrays alike and keeps their order. Only a slot that moves needs its m_index entry
// rewritten; the others still have the right position.
void Scheduler::compactTimers() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_due.size(); ++read) {
        if ((m_infos[read].flags & kDead) != 0) continue;
        if (write != read) {
            m_due[write] = m_due[read];
            m_infos[write] = std::move(m_infos[read]);
            m_index[Key{m_infos[write].target, m_infos[write].key}] = write;
        }
        ++write;
    }
    m_due.resize(write);
    m_infos.resize(write);
    m_deadTimers = 0;
}

// Must not run inside the update loop, since it moves the call-backs it keeps and shifts their
// indices.
void Scheduler::compactUpdates() {
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const UpdateEntry& e) { return e.dead; }),
                    m_updates.end());
    m_deadUpdates = false;
}

}  // namespace eng
