/*
 * Provides the one low-priority worker pool, created on first use and never freed, plus an
 * immediate exit while its work still runs.
 */
#include "ui/BackgroundWork.h"

#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace klarvesta {

QThreadPool& backgroundPool() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;  // never destroyed: see the header
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    return *pool;
}

void exitIfBackgroundWorkRuns(int status) {
    if (backgroundPool().activeThreadCount() == 0) return;
    // std::_Exit does not flush C streams, so pending output is written first.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace klarvesta
