#pragma once
// Work handed to a thread pool whose outcome comes back to the main thread as a queued call.
// Calls posted from one thread run on the main thread in the order they were posted, so
// progress posted by the work always arrives before its outcome.
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace klarvesta {

// Runs `call` on the thread of `context` (the main thread for the window model) as a new job.
template <typename Call>
void postToThreadOf(QObject* context, Call call) {
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// The way from background work back to the object that takes its outcome. The object cuts it
// when it goes: from then on nothing more is posted to it, and what was posted before goes
// with the object, so work that outlives its receiver neither waits for it nor reaches it.
class ReceiverLink {
public:
    explicit ReceiverLink(QObject* receiver) : receiver_(receiver) {}

    // On the receiver's thread, before the receiver goes.
    void cut() {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

    // From any thread: runs `call` on the receiver's thread as a new job, unless the link was
    // cut. The lock keeps the receiver from going while the job is handed over.
    template <typename Call>
    void post(Call call) {
        std::lock_guard lock(mutex_);
        if (receiver_) postToThreadOf(receiver_, std::move(call));
    }

private:
    std::mutex mutex_;
    QObject* receiver_;
};

// The pool every window model runs its background work on, at utility priority. It is never
// destroyed, so nothing waits for its work: a window model that goes leaves its running work
// behind, and that work's outcome is dropped by the model's link.
QThreadPool& backgroundPool();

// At the end of the program: when background work still runs, ends the process at once with
// `status`, neither waiting for the work nor tearing down what it still uses. A window never
// closes while its cleanup runs, so such work is a scan, which changes nothing on disk.
// Returns when no work runs.
void exitIfBackgroundWorkRuns(int status);

// Runs `work` on `pool`, then, through `link`, either `done(result)` or, when the work ended
// with an exception, `failed(reason)` with the exception's text ("" when it has none). Exactly
// one of the two runs while the receiver lives, so the caller never waits forever and never
// mistakes a failure for a result; once the receiver has gone, neither runs.
template <typename Work, typename Done, typename Failed>
void runInBackground(QThreadPool& pool, std::shared_ptr<ReceiverLink> link, Work work, Done done, Failed failed) {
    pool.start([link = std::move(link), work = std::move(work), done = std::move(done),
                failed = std::move(failed)]() mutable {
        using Result = decltype(work());
        std::optional<Result> result;
        std::string reason;
        try {
            // The work and what it holds (the services) go at the end of this block, before the
            // outcome is posted: a receiver that has its outcome shares nothing more with this
            // thread.
            Work running = std::move(work);
            result.emplace(running());
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
        }
        link->post([done = std::move(done), failed = std::move(failed), result = std::move(result),
                    reason = std::move(reason)]() mutable {
            if (result)
                done(std::move(*result));
            else
                failed(reason);
        });
    });
}

}  // namespace klarvesta
