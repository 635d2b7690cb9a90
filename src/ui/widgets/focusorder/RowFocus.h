#pragma once
// Keeps the keyboard focus in a list of rows while the list is rebuilt (a row was removed with
// its own button, say): made before the old rows go, it notes which row held the focus and
// parks the focus on `holder`, so that Qt does not hand it to some control far away (and scroll
// there) when the focused button disappears; restore() then gives it to the button of the row
// now at that place, else of the last row, else to `fallback`.
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace klarvesta {

class RowFocus {
public:
    RowFocus(const QLayout* rows, QWidget* holder);

    // Does nothing when no row held the focus.
    void restore(QWidget* fallback) const;

private:
    const QLayout* rows_;
    QPointer<QWidget> holder_;
    int row_ = -1;
};

}  // namespace klarvesta
