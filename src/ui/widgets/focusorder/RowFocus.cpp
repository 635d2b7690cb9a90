/*
 * Saves and restores the focus across a row-list rebuild. The constructor records the index of the
 * row holding the focus and parks the focus on the holder. restore later moves it to a button in
 * the row now at that index.
 */
#include "ui/widgets/focusorder/RowFocus.h"

#include <QAbstractButton>
#include <QApplication>

namespace klarvesta {

namespace {

QWidget* rowAt(const QLayout* rows, int index) {
    QLayoutItem* item = rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

QAbstractButton* buttonOf(const QWidget* row) { return row ? row->findChild<QAbstractButton*>() : nullptr; }

}  // namespace

RowFocus::RowFocus(const QLayout* rows, QWidget* holder) : rows_(rows), holder_(holder) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    for (int index = 0; index < rows_->count(); ++index) {
        const QWidget* row = rowAt(rows_, index);
        if (row && row->isAncestorOf(focus)) {
            row_ = index;
            holder_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void RowFocus::restore(QWidget* fallback) const {
    if (row_ < 0 || !holder_ || !holder_->hasFocus()) return;
    // Clamped to the last row: focus in row 2 of 3 goes to row 1 after one row is removed. An
    // empty list gives -1, for which there is no item, so the fallback is used.
    QWidget* target = buttonOf(rowAt(rows_, std::min(row_, rows_->count() - 1)));
    if (!target) target = fallback;
    if (target) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace klarvesta
