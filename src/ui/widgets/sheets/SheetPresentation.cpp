#include "ui/widgets/sheets/SheetPresentation.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace klarvesta {

namespace {

const char* const kPlacementName = "sheetPlacement";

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

    // The size fit() gives the sheet: the height of its content as laid out now, within the
    // room its window and that window's screen leave.
    QSize fittedSize() const {
        // At the width it will have: a fixed width is its minimum as well as its maximum.
        QSize size = sheet_->sizeHint()
                         .expandedTo(sheet_->minimumSizeHint())
                         .expandedTo(sheet_->minimumSize())
                         .boundedTo(sheet_->maximumSize());
        if (sheet_->hasHeightForWidth()) size.setHeight(sheet_->heightForWidth(size.width()));
        const int frame = window_->frameGeometry().height() - window_->height();
        const int room = std::min(window_->height(), window_->screen()->availableGeometry().height() - frame);
        size.setHeight(std::max(sheet_->minimumHeight(), std::min(size.height(), room)));
        return size;
    }
    // Shown, with nothing left to lay out, at the size it is to have.
    bool settled() const {
        if (!sheet_->isVisible() || !window_) return false;
        if (QLayout* layout = sheet_->layout(); layout && layout->geometry() != sheet_->rect()) return false;
        return !sizesItself_ || fittedSize() == sheet_->size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize) && sheet_->isVisible()) {
            if (type == QEvent::Resize && sizesItself_) fit();
            centre();
        }
        // Content that changed height once shown (a row built and measured, say) is followed.
        if (watched == sheet_ && type == QEvent::LayoutRequest && sizesItself_ && sheet_->isVisible()) {
            if (fit()) centre();
        }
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
        sizesItself_ = sizesItself_ || !sheet_->testAttribute(Qt::WA_Resized);
        if (sizesItself_) fit();
        centre();
        sheet_->open();
        if (sizesItself_) sheet_->installEventFilter(this);
        if (QWindow* handle = sheet_->windowHandle(); handle && !handle->isExposed()) handle->installEventFilter(this);
    }

    // Gives the sheet the height of its content laid out at its width, within the room its
    // window and that window's screen leave, so that its buttons stay in view; a scroll area in
    // it takes what is missing. True when the sheet's size changed.
    bool fit() {
        QLayout* layout = sheet_->layout();
        if (layout && !sheet_->isVisible()) {
            // Lays the content out at the sheet's width first, then forgets what it asked for
            // before, so that what wraps or grows with its width is measured at the width it
            // will have. (Once shown, it is laid out at that width already.) The content is
            // polished first, as showing it would: its style may change its sizes.
            sheet_->ensurePolished();
            layout->invalidate();
            layout->activate();
            // What sizes itself by the room it was given (a scroll area that grows with its
            // content) gets no resize event while hidden: its layout item still holds the size
            // it asked for before it had a size.
            for (QWidget* child : sheet_->findChildren<QWidget*>()) child->updateGeometry();
            layout->invalidate();
        }
        const QSize size = fittedSize();
        if (size == sheet_->size()) return false;
        sheet_->resize(size);
        return true;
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
    // The sheet was not given a size by its owner: it takes the height of its content.
    bool sizesItself_ = false;
};

}  // namespace

void presentSheet(QDialog* sheet) {
    auto* placement = new SheetPlacement(sheet, sheet->parentWidget()->window());
    placement->setObjectName(kPlacementName);
    placement->openWhenPlaced();
}

bool sheetHasSettled(const QDialog* sheet) {
    const auto* placement = sheet->findChild<const QObject*>(kPlacementName, Qt::FindDirectChildrenOnly);
    return placement && static_cast<const SheetPlacement*>(placement)->settled();
}

}  // namespace klarvesta
