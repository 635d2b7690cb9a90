#pragma once
// A fixed set of threads that run submitted jobs. It is created once and reused, so that work
// split across threads does not pay for starting threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace klarvesta::platform {

class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    // Runs the jobs still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned size() const { return static_cast<unsigned>(threads_.size()); }

    // Queues `job` to run on one of the threads. Jobs start in the order submitted.
    void submit(std::function<void()> job);

    // The process-wide pool: one thread fewer than the cores this process may run on (the thread
    // that hands out work works too), at most kMaxSharedThreads. Created on first use, never
    // released.
    static WorkerPool& shared();
    static constexpr unsigned kMaxSharedThreads = 31;

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The number of cores this process may run on (its CPU affinity, as taskset sets it), at least 1.
unsigned usableCores();

}  // namespace klarvesta::platform
