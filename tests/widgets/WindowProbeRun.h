#pragma once
// Runs the window probe (probe/WindowProbe.cpp) in a child process, on a real X server with a
// window manager or on a configured offscreen platform, and reads back what it reported.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/prctl.h>

#include "Shots.h"

namespace klarvesta::testing {

// Children started through this end with the test process, even when it crashes.
inline void endWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// One line of the probe: a name, a rectangle and flags.
struct ProbeLine {
    std::string name;
    QRect rect;
    QStringList flags;
};

struct ProbeRun {
    bool finished = false;  // it ended by itself within the time allowed
    int exitCode = -1;
    std::vector<ProbeLine> lines;
    QString errors;

    // The last line called `name`, or nullptr.
    const ProbeLine* line(const std::string& name) const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    // Every line and the end of the probe's errors, for a failure message.
    QString describe() const {
        QString text = QString("exit %1, finished %2\n").arg(exitCode).arg(finished);
        for (const ProbeLine& line : lines)
            text += QString("%1 %2,%3 %4x%5 %6\n")
                        .arg(QString::fromStdString(line.name))
                        .arg(line.rect.x())
                        .arg(line.rect.y())
                        .arg(line.rect.width())
                        .arg(line.rect.height())
                        .arg(line.flags.join(' '));
        return text + errors.right(2000);
    }
};

// Runs the probe's `scenario` with `environment` added to this process's environment; kills it
// after `timeoutMs`.
inline ProbeRun runWindowProbe(const QString& scenario, const QProcessEnvironment& environment, int timeoutMs = 60000) {
    QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
    merged.remove("WAYLAND_DISPLAY");
    merged.insert("KLARVESTA_SHOTS_DIR", shotsFolder());
    merged.insert(environment);
    QProcess probe;
    endWithTheTest(probe);
    probe.setProcessEnvironment(merged);
    probe.start(KLARVESTA_WINDOW_PROBE, {scenario});
    ProbeRun run;
    run.finished = probe.waitForStarted() && probe.waitForFinished(timeoutMs);
    if (!run.finished) {
        probe.kill();
        probe.waitForFinished();
    }
    run.exitCode = run.finished && probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(probe.readAllStandardError());
    for (const QString& text : QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QStringList words = text.split(' ', Qt::SkipEmptyParts);
        ProbeLine line{words.takeFirst().toStdString(), {}, {}};
        if (words.size() >= 4) {
            line.rect = QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
            words = words.mid(4);
        }
        line.flags = words;
        run.lines.push_back(std::move(line));
    }
    return run;
}

// An X server of its own (Xvfb, on a display number it chooses itself, so that it never meets
// another one) with openbox managing its windows. Both end with this object.
class WindowManagerSession {
public:
    WindowManagerSession() = default;
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;
    ~WindowManagerSession() {
        stop(windowManager_.get());
        stop(server_.get());
    }

    // Why a session cannot be had here, or "" when the programs it needs are installed.
    static std::string missingPrograms() {
        std::string missing;
        for (const char* program : {"Xvfb", "openbox", "xprop"})
            if (QStandardPaths::findExecutable(program).isEmpty()) missing += std::string(" ") + program;
        if (missing.empty()) return {};
        return "not installed:" + missing + " (apt-get install xvfb openbox x11-utils)";
    }

    // Starts the server with one screen of `size` ("1920x1080") and the window manager; false
    // with `error` set when either did not come up.
    bool start(const QString& size, std::string& error) {
        server_ = std::make_unique<QProcess>();
        endWithTheTest(*server_);
        server_->start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", size + "x24"});
        // It writes its display number once it takes connections.
        QByteArray number;
        while (!number.endsWith('\n') && server_->waitForReadyRead(10000)) number += server_->readAllStandardOutput();
        if (!number.endsWith('\n')) {
            error = "Xvfb did not start: " + server_->readAllStandardError().toStdString();
            return false;
        }
        display_ = ":" + QString::fromLatin1(number).trimmed();
        windowManager_ = std::make_unique<QProcess>();
        endWithTheTest(*windowManager_);
        windowManager_->setProcessEnvironment(environment());
        windowManager_->start("openbox", {"--sm-disable"});
        if (!windowManager_->waitForStarted() || !waitForWindowManager()) {
            error = "openbox did not take over the display " + display_.toStdString();
            return false;
        }
        return true;
    }

    // What a program needs to open its windows on this display with Qt.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment;
        environment.insert("DISPLAY", display_);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

private:
    // A window manager announces itself on the root window.
    bool waitForWindowManager() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QProcess check;
            check.start("xprop", {"-display", display_, "-root", "_NET_SUPPORTING_WM_CHECK"});
            if (check.waitForFinished(5000) && check.readAllStandardOutput().contains("window id")) return true;
            QThread::msleep(100);
        }
        return false;
    }

    static void stop(QProcess* process) {
        if (!process || process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished();
        }
    }

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    QString display_;
};

// Starts a session on a screen of `size`, or says loudly why the case cannot run here.
#define START_WINDOW_MANAGER(session, size)                                                     \
    do {                                                                                        \
        if (const std::string missing = WindowManagerSession::missingPrograms(); !missing.empty()) \
            GTEST_SKIP() << "no window manager to test with: " << missing;                      \
        std::string error;                                                                      \
        ASSERT_TRUE((session).start(size, error)) << error;                                     \
    } while (false)

}  // namespace klarvesta::testing
