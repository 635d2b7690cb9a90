#include "ui/widgets/app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "ui/ContentView.h"
#include "ui/widgets/panels/AdobeCacheFoldersView.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"
#include "ui/widgets/dashboard/Dashboard.h"
#include "ui/widgets/controls/Divider.h"
#include "ui/widgets/controls/FocusKeptInView.h"
#include "ui/widgets/focusorder/ContextMenuKey.h"
#include "ui/widgets/focusorder/FocusOrder.h"
#include "ui/widgets/app/HeldFocus.h"
#include "ui/widgets/panels/ProjectFoldersView.h"
#include "ui/widgets/app/QtFolderPanel.h"
#include "ui/widgets/sheets/SheetPresentation.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/app/UpdateAlerts.h"

namespace klarvesta {

namespace {

// How many turns of the event loop a held focus waits for the dashboard's new rows.
constexpr int kFocusReturnTurns = 10;

}  // namespace

MainWindow::MainWindow(ContentView& model, UpdateChecker& updateChecker, QWidget* parent)
    : QMainWindow(parent), model_(model) {
    setObjectName("mainWindow");
    setWindowTitle("Klarvesta");
    fitToScreen();

    auto* content = new QWidget;
    // A held focus waits on the content: a screen reader hears the window's name, not an
    // unnamed part.
    content->setAccessibleName(windowTitle());
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(scrollingPanels(), 1);
    auto* divider = new Divider;
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setStyleSheet("color: palette(mid);");
    stack->addWidget(divider);
    bottomBar_ = new BottomBar(model_);
    stack->addWidget(bottomBar_);
    setCentralWidget(content);
    focusorder::followLayout(content);
    focusorder::addContextMenuKey(this);
    heldFocus_ = std::make_unique<HeldFocus>(content);

    model_.setFolderPanel(std::make_shared<QtFolderPanel>(this));
    updateAlerts_ = new UpdateAlerts(updateChecker, this);
    connect(&model_, &ContentView::isScanningChanged, this, &MainWindow::followBusyState);
    connect(&model_, &ContentView::isCleaningChanged, this, &MainWindow::followBusyState);
    connect(&model_, &ContentView::isCleaningChanged, this, &MainWindow::followCleanupRoad);
    connect(&model_, &ContentView::showingResultAlertChanged, this, &MainWindow::followCleanupRoad);
    connect(&model_, &ContentView::showingResultAlertChanged, this, &MainWindow::followResultAlert);
    connect(&model_, &ContentView::cleanupRequestChanged, this, &MainWindow::followCleanupRequest);
    // The focus of a row that goes is held before its row is hidden: Qt would hand it on (in an
    // active window) or drop it (in an inactive one).
    connect(dashboard_, &Dashboard::sectionsLeaving, this, [this] {
        QWidget* focus = focusWidget();
        if (focus && dashboard_->isAncestorOf(focus)) heldFocus_->hold(focus, *dashboard_);
    });
    connect(dashboard_, &Dashboard::sectionsRebuilt, this, &MainWindow::startFocusReturn);
    QCoreApplication::instance()->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::followDisplayFocus); });
    followBusyState();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::scrollingPanels() {
    auto* panels = new QWidget;
    panels->setObjectName("panels");
    auto* column = new QVBoxLayout(panels);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    projectFolders_ = new ProjectFoldersView(model_);
    adobeCacheFolders_ = new AdobeCacheFoldersView(model_);
    dashboard_ = new Dashboard(model_);
    column->addWidget(projectFolders_);
    column->addWidget(adobeCacheFolders_);
    column->addWidget(dashboard_);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    panelsScroll_ = scroll;
    scroll->setObjectName("panelsScrollArea");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the controls in it, scrolling each into view
    new FocusKeptInView(scroll);          // and keeps it there while rows above it are built
    style::showScrollIndicators(scroll);
    scroll->setWidget(panels);
    return scroll;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::followScreen);
    followScreen();
    model_.initialScanTask();
    emit appeared();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!cleanupRoadRunning_) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    heldClose_ = quitting_ || heldClose_ == HeldClose::application ? HeldClose::application : HeldClose::window;
    bottomBar_->setCloseHeld(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The quit asks the windows to close while it is delivered; a window that holds the close
    // knows from this that it was a quit.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        quitting_ = true;
        QTimer::singleShot(0, this, [this] { quitting_ = false; });
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
        QTimer::singleShot(0, this, &MainWindow::followDisplayFocus);
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* leaving = focusWidget();
    if (leaving && centralWidget()->isAncestorOf(leaving) && !(leaving->isVisible() && leaving->isEnabled())) {
        heldFocus_->hold(leaving, *dashboard_);
        startFocusReturn();
        return true;
    }
    if (!QMainWindow::focusNextPrevChild(next)) return false;
    QWidget* focus = focusWidget();
    if (focus && panelsScroll_->widget()->isAncestorOf(focus)) panelsScroll_->ensureWidgetVisible(focus);
    return true;
}

void MainWindow::followDisplayFocus() {
    if (QGuiApplication::focusWindow() != windowHandle() || QApplication::activeWindow() ||
        QApplication::activePopupWidget())
        return;
    QApplication::setActiveWindow(this);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (appeared_) fitToScreen();
}

void MainWindow::fitMinimumSizeTo(const QSize& available) {
    // The frame is known once the window manager has framed the window (it then moves the
    // window, and the size is fitted again); until then it adds nothing.
    const QSize frame = frameGeometry().size() - geometry().size();
    setMinimumSize(QSize(kMinimumWidth, kMinimumHeight).boundedTo(available - frame));
}

void MainWindow::fitToScreen() {
    const QRect available = screen()->availableGeometry();
    fitMinimumSizeTo(available.size());
    if (isVisible() && !isMaximized() && !isFullScreen()) keepWithin(available);
}

// A window larger than the screen's free area (it was sized before its frame was known, or
// came from a larger screen) is made to fit and moved inside the area, so that its bottom bar
// and its right edge can be reached. A window that fits is left where the user put it.
void MainWindow::keepWithin(const QRect& available) {
    const QRect frame = frameGeometry();
    if (frame.width() <= available.width() && frame.height() <= available.height()) return;
    const QSize border = frame.size() - size();
    resize(size().boundedTo(available.size() - border));
    const QSize fitted = size() + border;
    const int left = std::max(available.left(), std::min(frame.left(), available.right() + 1 - fitted.width()));
    const int top = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - fitted.height()));
    move(left, top);
}

void MainWindow::followScreen() {
    disconnect(screenArea_);
    screenArea_ = connect(screen(), &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen);
    fitToScreen();
}

// A cleanup road runs from the engine's start to its result sheet, which opens after the
// rescan; the window holds any close request until then, and carries it out once the result
// has been dismissed.
void MainWindow::followCleanupRoad() {
    if (model_.isCleaning()) cleanupRoadRunning_ = true;
    if (model_.showingResultAlert() && cleanupRoadRunning_) {
        cleanupRoadRunning_ = false;
        bottomBar_->setCloseHeld(false);
    }
    if (!cleanupRoadRunning_ && !model_.showingResultAlert() && heldClose_ != HeldClose::none) carryOutHeldClose();
}

void MainWindow::carryOutHeldClose() {
    const bool quit = heldClose_ == HeldClose::application;
    heldClose_ = HeldClose::none;
    // Once the result sheet has finished closing.
    QTimer::singleShot(0, this, [this, quit] {
        if (close() && quit) QCoreApplication::quit();
    });
}

// While busy the panels are disabled. A control of theirs that had the focus gets it back
// afterwards; meanwhile the focus is held, so that Qt does not clear it (the window's, also
// while a dialog or a sheet is in front) when the panel is disabled.
void MainWindow::followBusyState() {
    const bool busy = model_.isScanning() || model_.isCleaning();
    const std::initializer_list<QWidget*> panels = {projectFolders_, adobeCacheFolders_, dashboard_};
    QWidget* focus = focusWidget();
    const auto holdsFocus = [focus](QWidget* panel) { return focus && panel->isAncestorOf(focus); };
    if (busy && std::any_of(panels.begin(), panels.end(), holdsFocus)) heldFocus_->hold(focus, *dashboard_);
    for (QWidget* panel : panels) panel->setEnabled(!busy);
    if (!busy) startFocusReturn();
}

void MainWindow::startFocusReturn() {
    focusReturnTurns_ = 0;
    returnHeldFocus();
}

void MainWindow::returnHeldFocus() {
    if (!heldFocus_->isHolding() || model_.isScanning() || model_.isCleaning()) return;
    if (heldFocus_->giveBack(*dashboard_) || focusReturnTurns_ >= kFocusReturnTurns) return;
    ++focusReturnTurns_;
    QTimer::singleShot(0, this, &MainWindow::returnHeldFocus);
}

// The confirmation sheet is open while the model holds a request. Once the request is gone,
// however it went (confirmed, cancelled, Escape), the sheet closes and the pending cleanup, if
// one was confirmed, starts.
void MainWindow::followCleanupRequest() {
    const std::optional<CleanupRequest>& request = model_.cleanupRequest();
    const bool closed = showingConfirmation_ && !request;
    showingConfirmation_ = request.has_value();
    if (request && (!confirmationSheet_ || confirmationRequestId_ != request->id)) openConfirmationSheet(*request);
    if (!request && confirmationSheet_) confirmationSheet_->close();
    if (closed) model_.startPendingCleanup();
}

void MainWindow::openConfirmationSheet(const CleanupRequest& request) {
    if (confirmationSheet_) confirmationSheet_->close();
    confirmationRequestId_ = request.id;
    confirmationSheet_ = new CleanupConfirmationSheet(model_.confirmationSheet(request), this);
    confirmationSheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the sheet without a confirmation drops its request (and only its own).
    connect(confirmationSheet_, &QDialog::finished, this, [this, id = request.id] {
        if (model_.cleanupRequest() && model_.cleanupRequest()->id == id) model_.dismissCleanupRequest();
    });
    presentSheet(confirmationSheet_);
}

void MainWindow::followResultAlert() {
    if (!model_.showingResultAlert()) {
        if (resultSheet_) resultSheet_->close();
        return;
    }
    if (resultSheet_) return;
    resultSheet_ = new CleanupResultSheet(QString::fromStdString(model_.resultSheetText()), this);
    resultSheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the sheet in any way ends the model's result alert.
    connect(resultSheet_, &QDialog::finished, &model_, [this] { model_.setShowingResultAlert(false); });
    presentSheet(resultSheet_);
}

}  // namespace klarvesta
