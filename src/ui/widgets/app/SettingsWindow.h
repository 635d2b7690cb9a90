#pragma once
// The settings window: a top-level window of its own (a screen reader meets it as a window)
// holding the privacy pane. Escape and Ctrl+W close it; it opens centred on the main window it
// was asked from. Its focus goes to its first control, or, where no control can take it (the
// switch is disabled without analytics), to the pane's title.
#include <QWidget>

namespace klarvesta {

class AnalyticsSettingsView;
class LaunchAnalytics;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Settings";

    explicit SettingsWindow(LaunchAnalytics& analytics);

    AnalyticsSettingsView* pane() const { return pane_; }
    // Centres the window on `mainWindow`, inside that window's screen.
    void placeOver(const QWidget* mainWindow);

private:
    AnalyticsSettingsView* pane_;
};

}  // namespace klarvesta
