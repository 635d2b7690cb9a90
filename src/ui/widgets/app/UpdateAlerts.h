#pragma once
// The update checker's three alerts over a main window: "New Version Available", "Update
// Check" and "You're Up to Date". Each shows while its flag is true; any of its buttons closes
// it and sets the flag back to false.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

namespace klarvesta {

class UpdateChecker;

class UpdateAlerts : public QObject {
    Q_OBJECT
public:
    UpdateAlerts(UpdateChecker& checker, QWidget* window);

    // The alert on screen for each flag, or null.
    QMessageBox* updateAlert() const { return updateAlert_; }
    QMessageBox* checkErrorAlert() const { return checkErrorAlert_; }
    QMessageBox* upToDateAlert() const { return upToDateAlert_; }

private:
    struct AlertButton {
        QString text;
        QMessageBox::ButtonRole role;
        std::function<void()> action;
    };
    // Opens or closes `alert` to follow `shown`; a button press runs its action, then `clearFlag`.
    void follow(QPointer<QMessageBox>& alert, bool shown, const QString& title, const QString& message,
                const std::vector<AlertButton>& buttons, const std::function<void()>& clearFlag);

    void showUpdateAlert(bool shown);
    void showCheckError(bool shown);
    void showUpToDate(bool shown);
    void downloadUpdate();

    UpdateChecker& checker_;
    QWidget* window_;
    QPointer<QMessageBox> updateAlert_;
    QPointer<QMessageBox> checkErrorAlert_;
    QPointer<QMessageBox> upToDateAlert_;
};

}  // namespace klarvesta
