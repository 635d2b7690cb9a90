#include "ui/widgets/SheetPresentation.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace klarvesta {

namespace {

// Keeps a sheet centred on its window. It belongs to the sheet and goes with it.
class SheetPlacement : public QObject {
public:
    SheetPlacement(QDialog* sheet, QWidget* window) : QObject(sheet), sheet_(sheet), window_(window) {
        window_->installEventFilter(this);
    }

    void openWhenPlaced() {
        QWindow* handle = window_->windowHandle();
        if (window_->isVisible() && handle && !handle->isExposed()) {
            handle->installEventFilter(this);
            return;
        }
        open();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize) && sheet_->isVisible())
            centre();
        if (type == QEvent::Expose && watched->isWindowType()) {
            auto* handle = static_cast<QWindow*>(watched);
            if (handle->isExposed()) {
                handle->removeEventFilter(this);
                // The window is on screen: open the sheet over it; the sheet itself, once the
                // window manager has framed it, is centred again with its frame.
                const bool windowPlaced = watched == window_->windowHandle();
                QTimer::singleShot(0, this, windowPlaced ? &SheetPlacement::open : &SheetPlacement::centre);
            }
        }
        return false;
    }

private:
    // QDialog::open() makes the sheet window-modal.
    void open() {
        if (!sheet_->testAttribute(Qt::WA_Resized)) sheet_->adjustSize();
        centre();
        sheet_->open();
        if (QWindow* handle = sheet_->windowHandle(); handle && !handle->isExposed()) handle->installEventFilter(this);
    }

    // Puts the sheet's frame centre on the window's frame centre, within the screen's free area.
    void centre() {
        const QRect frame = sheet_->frameGeometry();
        QRect target(QPoint(), frame.size());
        target.moveCenter(window_->frameGeometry().center());
        const QRect available = window_->screen()->availableGeometry();
        target.moveLeft(std::max(available.left(), std::min(target.left(), available.right() + 1 - target.width())));
        target.moveTop(std::max(available.top(), std::min(target.top(), available.bottom() + 1 - target.height())));
        if (target.topLeft() != frame.topLeft()) sheet_->move(target.topLeft());
    }

    QDialog* sheet_;
    QPointer<QWidget> window_;
};

}  // namespace

void presentSheet(QDialog* sheet) {
    (new SheetPlacement(sheet, sheet->parentWidget()->window()))->openWhenPlaced();
}

}  // namespace klarvesta
