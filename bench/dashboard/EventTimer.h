#pragma once
// An application that times every event the main thread handles from its event loop: the
// longest one is the longest time the user interface could not answer.
#include <QApplication>
#include <QElapsedTimer>
#include <QString>

namespace klarvesta::bench {

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const QEvent::Type type = event->type();
        const QString receiverName =
            QString("%1 \"%2\"").arg(receiver->metaObject()->className(), receiver->objectName());
        const bool handled = QApplication::notify(receiver, event);
        if (timer.nsecsElapsed() > longestNs_) {
            longestNs_ = timer.nsecsElapsed();
            longestEvent_ = QString("%1 to %2").arg(int(type)).arg(receiverName);
        }
        --depth_;
        return handled;
    }

    // The longest event since the last reset, in milliseconds.
    double longestEventMs() const { return static_cast<double>(longestNs_) / 1e6; }
    // The event type and receiver class of the longest event.
    const QString& longestEvent() const { return longestEvent_; }
    void resetLongestEvent() { longestNs_ = 0; }

private:
    int depth_ = 0;
    qint64 longestNs_ = 0;
    QString longestEvent_;
};

}  // namespace klarvesta::bench
