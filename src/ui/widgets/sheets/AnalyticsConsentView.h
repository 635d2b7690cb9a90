#pragma once
// The first-launch prompt that asks whether the launch analytics may send their one event.
// Only an answer closes it: Escape and closing the window do nothing.
#include <QDialog>

namespace klarvesta {

class LaunchAnalytics;

class AnalyticsConsentView : public QDialog {
    Q_OBJECT

public:
    // A window-modal sheet over `parent`; show it with open(). It closes itself when the
    // service no longer asks for the prompt.
    explicit AnalyticsConsentView(LaunchAnalytics& analytics, QWidget* parent = nullptr);

    // Interactive dismissal is not an answer: it does nothing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(bool allow);

    LaunchAnalytics& analytics_;
};

}  // namespace klarvesta
