#pragma once
// The privacy pane of the settings window: the switch for the launch analytics, what they
// send, and what switching them off does.
#include <QWidget>

class QCheckBox;

namespace klarvesta {

class LaunchAnalytics;

class AnalyticsSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit AnalyticsSettingsView(LaunchAnalytics& analytics, QWidget* parent = nullptr);

    QCheckBox* shareToggle() const { return shareToggle_; }

private:
    // Shows the stored consent: on exactly when the user allowed.
    void showConsent();

    LaunchAnalytics& analytics_;
    QCheckBox* shareToggle_;
};

}  // namespace klarvesta
