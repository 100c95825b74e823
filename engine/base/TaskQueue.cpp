/*
 * Collects tasks under a mutex and runs them in batches outside it, so a task can post more work
 * without deadlocking.
 */
#include "engine/base/TaskQueue.h"

namespace eng {

std::shared_ptr<TaskQueue> TaskQueue::mainThread() {
    // Made once and never destroyed, so no service that holds it outlives it.
    static auto* queue = new std::shared_ptr<TaskQueue>(std::make_shared<TaskQueue>());
    return *queue;
}

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(std::move(task));
}

void TaskQueue::runAll() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.empty()) return;
        // Swapping empties m_pending in one step and lets both vectors keep their memory between
        // frames.
        m_running.swap(m_pending);
    }
    for (auto& task : m_running) task();
    m_running.clear();
}

void TaskQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A batch that runAll() has already taken is not affected and still runs to its end.
    m_pending.clear();
}

bool TaskQueue::isEmpty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.empty();
}

}  // namespace eng
