/*
 * Turns the update checker's three flags into window-modal message boxes over the main window. The
 * constructor connects each flag's change signal to its show method, then calls each method once
 * with the current value, so an alert already asked for appears at once. Each show method builds a
 * title, a message and buttons and hands them to follow. follow opens the box, closes it, or
 * leaves an open one alone. A button, or any other close, sets the flag back to false through the
 * checker.
 */
#include "ui/widgets/app/UpdateAlerts.h"

#include <QPushButton>

#include "services/UpdateChecker.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/desktop/DesktopActions.h"

namespace klarvesta {

namespace {

constexpr const char* kUpdateTitle = "New Version Available";
constexpr const char* kCheckErrorTitle = "Update Check";
constexpr const char* kUpToDateTitle = "You're Up to Date";

}  // namespace

UpdateAlerts::UpdateAlerts(UpdateChecker& checker, QWidget* window) : QObject(window), checker_(checker), window_(window) {
    connect(&checker_, &UpdateChecker::showingUpdateAlertChanged, this, &UpdateAlerts::showUpdateAlert);
    connect(&checker_, &UpdateChecker::showingCheckErrorChanged, this, &UpdateAlerts::showCheckError);
    connect(&checker_, &UpdateChecker::upToDateAlertChanged, this, &UpdateAlerts::showUpToDate);
    showUpdateAlert(checker_.showingUpdateAlert());
    showCheckError(checker_.showingCheckError());
    showUpToDate(checker_.upToDateAlert());
}

void UpdateAlerts::follow(QPointer<QMessageBox>& alert, bool shown, const QString& title, const QString& message,
                          const std::vector<AlertButton>& buttons, const std::function<void()>& clearFlag) {
    if (!shown) {
        // With WA_DeleteOnClose the closed box is deleted and the QPointer turns null, ready for
        // the next open.
        if (alert) alert->close();
        return;
    }
    // A repeated true leaves the open box as it is rather than opening a second; its message is
    // not rebuilt.
    if (alert) return;
    alert = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::NoButton, window_);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    for (const AlertButton& spec : buttons) {
        QPushButton* button = alert->addButton(spec.text, spec.role);
        // The action runs before clearFlag, so the download is started before the checker hears
        // that the alert was answered.
        connect(button, &QPushButton::clicked, this, [action = spec.action, clearFlag] {
            if (action) action();
            clearFlag();
        });
    }
    // Closing the alert any other way (Escape on a cancel button) also clears the flag.
    connect(alert, &QMessageBox::finished, this, [clearFlag] { clearFlag(); });
    // open() returns at once; the answer comes back only through the connections above.
    alert->open();
}

void UpdateAlerts::showUpdateAlert(bool shown) {
    const QString message = QString::fromStdString(updateAvailableMessage(
        checker_.latestVersion().toStdString(), checker_.currentVersion().toStdString(),
        checker_.releaseNotes().toStdString()));
    // Download Update opens the download address and clears the flag; Later only clears the flag.
    follow(updateAlert_, shown, kUpdateTitle, message,
           {{"Download Update", QMessageBox::AcceptRole, [this] { downloadUpdate(); }},
            {"Later", QMessageBox::RejectRole, nullptr}},
           [this] { checker_.setShowingUpdateAlert(false); });
}

void UpdateAlerts::showCheckError(bool shown) {
    follow(checkErrorAlert_, shown, kCheckErrorTitle, checker_.checkErrorMessage(),
           {{"OK", QMessageBox::AcceptRole, nullptr}}, [this] { checker_.setShowingCheckError(false); });
}

void UpdateAlerts::showUpToDate(bool shown) {
    const QString message = QString::fromStdString(upToDateMessage(checker_.currentVersion().toStdString()));
    follow(upToDateAlert_, shown, kUpToDateTitle, message, {{"OK", QMessageBox::AcceptRole, nullptr}},
           [this] { checker_.setUpToDateAlert(false); });
}

void UpdateAlerts::downloadUpdate() {
    // When the checker has no download URL, the button just dismisses the alert.
    if (std::optional<QUrl> url = checker_.downloadURL()) desktopActions().openUrl(*url);
}

}  // namespace klarvesta
