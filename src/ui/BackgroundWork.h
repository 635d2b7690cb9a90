#pragma once
// Work handed to a thread pool whose result comes back to the main thread as a queued call.
// Calls posted from one thread run on the main thread in the order they were posted, so
// progress posted by the work always arrives before its result.
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <utility>

namespace klarvesta {

// Runs `call` on the thread of `context` (the main thread for the window model) as a new job.
template <typename Call>
void postToThreadOf(QObject* context, Call call) {
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// Runs `work` on `pool`, then `done(result)` on the thread of `context`. When the work ends
// with an exception, `done` receives `fallback` instead, so the caller never waits forever.
// `context` must outlive the pool's tasks (its owner waits for the pool before it goes).
template <typename Result, typename Work, typename Done>
void runInBackground(QThreadPool& pool, QObject* context, Work work, Done done, Result fallback) {
    pool.start([context, work = std::move(work), done = std::move(done),
                fallback = std::move(fallback)]() mutable {
        Result result = std::move(fallback);
        try {
            result = work();
        } catch (const std::exception&) {
            // The fallback stands in for the result.
        }
        postToThreadOf(context, [done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    });
}

}  // namespace klarvesta
