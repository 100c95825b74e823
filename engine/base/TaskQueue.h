#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

// Work handed to the main thread from other threads. post() may be called from any thread;
// runAll() runs on the main thread, once per frame, in the order the tasks were posted.
class TaskQueue {
public:
    // The queue the main loop runs once per frame (the Director runs it). Engine services post
    // their completions to the queue they were handed, this one unless told otherwise.
    static std::shared_ptr<TaskQueue> mainThread();

    void post(std::function<void()> task);
    // Runs the tasks posted so far; tasks they post wait for the next call.
    void runAll();
    // Forgets queued tasks without running them.
    void clear();
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    std::vector<std::function<void()>> m_running;
};

}  // namespace eng
