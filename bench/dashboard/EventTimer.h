#pragma once
// An application that times every event the main thread handles from its event loop: the
// longest one is the longest time the user interface could not answer.
#include <QApplication>
#include <QElapsedTimer>

namespace klarvesta::bench {

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        longestNs_ = std::max(longestNs_, timer.nsecsElapsed());
        --depth_;
        return handled;
    }

    // The longest event since the last reset, in milliseconds.
    double longestEventMs() const { return static_cast<double>(longestNs_) / 1e6; }
    void resetLongestEvent() { longestNs_ = 0; }

private:
    int depth_ = 0;
    qint64 longestNs_ = 0;
};

}  // namespace klarvesta::bench
