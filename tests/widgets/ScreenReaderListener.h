#pragma once
// A screen reader's ear for the window-manager tests: a D-Bus session bus of the test's own,
// the accessibility bus it starts on demand, and probe/atspi_listener.py registered on it for
// focus and window activation events, writing what it hears into a file that the window probe
// reads ($KLARVESTA_ATSPI_LOG).
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <memory>
#include <string>

#include "WindowProbeRun.h"
#include "support/Fixture.h"
#include "ui/ContentViewHarness.h"

namespace klarvesta::testing {

class ScreenReaderListener {
public:
    ScreenReaderListener() = default;
    ScreenReaderListener(const ScreenReaderListener&) = delete;
    ScreenReaderListener& operator=(const ScreenReaderListener&) = delete;
    ~ScreenReaderListener() {
        for (QProcess* process : {listener_.get(), bus_.get()}) {
            if (!process || process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished();
        }
    }

    // Why no listener can be had here, or "" when what it needs is installed.
    static std::string missingPrograms() {
        std::string missing;
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) missing += " dbus-daemon (dbus)";
        if (!QFile::exists("/usr/libexec/at-spi-bus-launcher")) missing += " at-spi-bus-launcher (at-spi2-core)";
        if (python().isEmpty()) missing += " pyatspi (python3-pyatspi)";
        if (missing.empty()) return {};
        return "not installed:" + missing;
    }

    // Starts the bus and the listener for the display of `display`; false with `error` set
    // when either did not come up.
    bool start(const QProcessEnvironment& display, std::string& error) {
        environment_ = display;
        // The accessibility bus puts its socket under the runtime folder: the test's own.
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.path()));
        bus_ = std::make_unique<QProcess>();
        endWithTheTest(*bus_);
        bus_->setProcessEnvironment(merged(environment_));
        // Its socket in the test's folder too, not in /tmp.
        bus_->start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                    QString::fromStdString("--address=unix:dir=" + dir_.path())});
        QByteArray address;
        while (!address.endsWith('\n') && bus_->waitForReadyRead(10000)) address += bus_->readAllStandardOutput();
        if (!address.endsWith('\n')) {
            error = "the session bus did not start: " + bus_->readAllStandardError().toStdString();
            return false;
        }
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address).trimmed());
        environment_.insert("KLARVESTA_ATSPI_LOG", log());
        listener_ = std::make_unique<QProcess>();
        endWithTheTest(*listener_);
        listener_->setProcessEnvironment(merged(environment_));
        listener_->setStandardOutputFile(log());
        listener_->start(python(), {KLARVESTA_ATSPI_LISTENER});
        if (!serveEventsUntil([this] { return heard().startsWith("ready") || listener_->state() == QProcess::NotRunning; }) ||
            !heard().startsWith("ready")) {
            error = "the AT-SPI listener did not start: " + listener_->readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    // The display's environment with the bus and the listener's output, for the probe.
    QProcessEnvironment environment() const { return environment_; }

    // Everything the listener printed so far.
    QString heard() const {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    // A python that has pyatspi: Debian's, where python3-pyatspi installs it, else the first on
    // the PATH.
    static QString python() {
        for (const QString& candidate : {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
            if (candidate.isEmpty()) continue;
            QProcess check;
            check.start(candidate, {"-c", "import pyatspi"});
            if (check.waitForFinished(10000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
                return candidate;
        }
        return {};
    }

    static QProcessEnvironment merged(const QProcessEnvironment& added) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(added);
        return environment;
    }

    QString log() const { return QString::fromStdString(dir_ / "heard.txt"); }

    TempDir dir_;
    QProcessEnvironment environment_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> listener_;
};

}  // namespace klarvesta::testing
