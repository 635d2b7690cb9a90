#pragma once
// A main window: the project folders panel, the Adobe cache panel and the dashboard in one
// scrolling column, a divider and the bottom bar; the two cleanup sheets and the update alerts.
// Everything it shows is a field of its ContentView or of the update checker.
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "platform/Uuid.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"

class QScrollArea;

namespace klarvesta {

class BottomBar;
class ContentView;
class Dashboard;
class HeldFocus;
class UpdateAlerts;
class UpdateChecker;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 620;

    // The window draws `model` and the alerts of `updateChecker`; both outlive it.
    MainWindow(ContentView& model, UpdateChecker& updateChecker, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView& model() const { return model_; }
    // Caps the minimum size (800 × 620) to a screen area of `available` size, less the window
    // frame, so that the bottom bar and the right edge stay on the screen; the dashboard scrolls
    // instead. Follows the window's screen and its frame by itself; callable for a given area.
    void fitMinimumSizeTo(const QSize& available);
    Dashboard* dashboard() const { return dashboard_; }
    BottomBar* bottomBar() const { return bottomBar_; }
    UpdateAlerts* updateAlerts() const { return updateAlerts_; }
    CleanupResultSheet* resultSheet() const { return resultSheet_; }
    CleanupConfirmationSheet* confirmationSheet() const { return confirmationSheet_; }

signals:
    // The window's content was shown for the first time.
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;
    // While a cleanup and its rescan run, the window does not close (nor does the application
    // quit): the status line says so, and the result is shown as usual. Once the result has
    // been dismissed, the close (or the quit) is carried out.
    void closeEvent(QCloseEvent* event) override;
    // A window manager may add its frame after the window was shown, placing the window anew.
    void moveEvent(QMoveEvent* event) override;
    // Notes a quit of the application, which asks every window to close, and the closing of
    // popups (see followDisplayFocus).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab from the bottom bar into the scrolling panels scrolls the control it reaches into
    // view, as Tab inside them does. When Qt moves the focus on because its control was
    // disabled or hidden, the focus waits for that control instead (see HeldFocus).
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* scrollingPanels();
    void followBusyState();
    // Gives a held focus back once the window is idle, over the next turns of the event loop
    // while the dashboard's new rows are laid out.
    void startFocusReturn();
    void returnHeldFocus();
    void followCleanupRoad();
    void followScreen();
    void fitToScreen();
    void keepWithin(const QRect& available);
    void carryOutHeldClose();
    // Makes the window Qt's active window when the display gave it the input focus while Qt
    // took no notice: a dialog that closed with a popup of its own still open (the completion
    // list of a typed folder, say) leaves Qt with no active window at all, so no control had the
    // focus, no ring showed, and a screen reader heard nothing.
    void followDisplayFocus();
    void followResultAlert();
    void followCleanupRequest();
    void openConfirmationSheet(const CleanupRequest& request);

    ContentView& model_;
    QWidget* projectFolders_ = nullptr;
    QWidget* adobeCacheFolders_ = nullptr;
    QScrollArea* panelsScroll_ = nullptr;
    Dashboard* dashboard_ = nullptr;
    BottomBar* bottomBar_ = nullptr;
    UpdateAlerts* updateAlerts_ = nullptr;
    QPointer<CleanupResultSheet> resultSheet_;
    QPointer<CleanupConfirmationSheet> confirmationSheet_;
    std::unique_ptr<HeldFocus> heldFocus_;
    int focusReturnTurns_ = 0;
    Uuid confirmationRequestId_;
    bool appeared_ = false;
    bool showingConfirmation_ = false;
    bool cleanupRoadRunning_ = false;
    // A close asked for while the cleanup road ran, carried out when the road has ended.
    enum class HeldClose { none, window, application };
    HeldClose heldClose_ = HeldClose::none;
    bool quitting_ = false;
    QMetaObject::Connection screenArea_;
};

}  // namespace klarvesta
