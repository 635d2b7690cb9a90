/*
 * Threads share one mutex-guarded job queue: submit() appends and wakes one thread, serve() takes
 * jobs in order, and the destructor sets stopping_ and joins once the queue drains.
 */
#include "platform/WorkerPool.h"

#include <sched.h>

#include <algorithm>

namespace klarvesta::platform {

WorkerPool::WorkerPool(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released so other threads can take jobs and submit() can queue while this job runs.
        lock.unlock();
        job();
        lock.lock();
    }
}

WorkerPool& WorkerPool::shared() {
    // For example, 8 usable cores give 7 threads and 40 give 31.
    static WorkerPool* const pool = new WorkerPool(std::min(usableCores() - 1, kMaxSharedThreads));
    return *pool;
}

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // hardware_concurrency() may report 0, hence the max with 1.
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace klarvesta::platform
