#pragma once
// Work handed to a thread pool whose outcome comes back to the main thread as a queued call.
// Calls posted from one thread run on the main thread in the order they were posted, so
// progress posted by the work always arrives before its outcome.
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace klarvesta {

// Runs `call` on the thread of `context` (the main thread for the window model) as a new job.
template <typename Call>
void postToThreadOf(QObject* context, Call call) {
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// Runs `work` on `pool`, then, on the thread of `context`, either `done(result)` or, when the
// work ended with an exception, `failed(reason)` with the exception's text ("" when it has
// none). Exactly one of the two runs, so the caller never waits forever and never mistakes a
// failure for a result. `context` must outlive the pool's tasks (its owner waits for the pool
// before it goes).
template <typename Work, typename Done, typename Failed>
void runInBackground(QThreadPool& pool, QObject* context, Work work, Done done, Failed failed) {
    pool.start([context, work = std::move(work), done = std::move(done), failed = std::move(failed)]() mutable {
        using Result = decltype(work());
        std::optional<Result> result;
        std::string reason;
        try {
            result.emplace(work());
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
        }
        postToThreadOf(context, [done = std::move(done), failed = std::move(failed), result = std::move(result),
                                 reason = std::move(reason)]() mutable {
            if (result)
                done(std::move(*result));
            else
                failed(reason);
        });
    });
}

}  // namespace klarvesta
