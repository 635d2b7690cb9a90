/*
 * Builds the settings window around the privacy pane and places it over the main window. The
 * constructor registers the window's accessible interface, puts the pane in a column with no
 * margins, and adds the close keys and the context menu key. placeOver is a separate call, made
 * after construction, that sizes and positions the window.
 */
#include "ui/widgets/app/SettingsWindow.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"
#include "ui/widgets/focusorder/ContextMenuKey.h"
#include "ui/widgets/panels/AnalyticsSettingsView.h"

namespace klarvesta {

namespace {

// A plain widget would be presented as a filler.
class AccessibleSettingsWindow : public QAccessibleWidget {
public:
    explicit AccessibleSettingsWindow(SettingsWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// Escape and Ctrl+W close `window`, whichever of its controls has the focus.
void addCloseKeys(QWidget* window) {
    auto* close = new QAction(window);
    close->setObjectName("closeSettingsAction");
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}

}  // namespace

SettingsWindow::SettingsWindow(LaunchAnalytics& analytics)
    : QWidget(nullptr, Qt::Window), pane_(new AnalyticsSettingsView(analytics)) {
    accessibility::presentWith<SettingsWindow, AccessibleSettingsWindow>();
    setObjectName("settingsWindow");
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    addCloseKeys(this);
    focusorder::addContextMenuKey(this);
}

void SettingsWindow::placeOver(const QWidget* mainWindow) {
    // adjustSize comes first so that size() is the laid-out size; the frame added below then
    // matches what will be shown.
    adjustSize();
    // The window manager frames this window as it framed the main window.
    const QSize frame = size() + (mainWindow->frameGeometry().size() - mainWindow->size());
    const QRect area = mainWindow->screen()->availableGeometry();
    // The frame is centred on the main window's frame: a centre of (960, 540) and a frame of 400 ×
    // 300 give a top-left of (760, 390).
    QPoint topLeft = mainWindow->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
    // std::clamp needs its lower bound at or below its upper, hence std::max. With an area of x 0
    // to 1919 and a frame 2000 wide, the bound is max(0, -80) = 0, so x becomes 0 and the left
    // edge stays on screen.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    move(topLeft);
}

}  // namespace klarvesta
