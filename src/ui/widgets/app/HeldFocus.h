#pragma once
// The keyboard focus of a main window while the control that had it cannot keep it: a scan or a
// cleanup disables the panels and the buttons, and a new scan result rebuilds the findings'
// rows. The focus waits on a holder meanwhile (Qt would hand it on to the next control in the
// chain, scrolling the window there), and goes back once the window is idle again:
// - to the control itself, when it can take the focus again;
// - for a control of a finding's row, to the control of the same name in the row showing the
//   same path, or, when that finding is gone, in the row now at its place, else in the last row
//   (Dashboard::controlFor);
// - for a control that stays disabled (the clean button once its findings are gone), to the
//   nearest control before it in the Tab order.
// Nothing is scrolled: the window stays where the user left it. A focus the user moved
// elsewhere meanwhile is left alone.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "ui/widgets/dashboard/Dashboard.h"

namespace klarvesta {

class HeldFocus {
public:
    explicit HeldFocus(QWidget* holder) : holder_(holder) {}

    // Parks the focus of `control` on the holder and notes where it was.
    void hold(QWidget* control, const Dashboard& dashboard);
    bool isHolding() const { return holding_; }
    // Gives the focus back when its place can take it; false while it has to wait (the
    // dashboard's new rows are not laid out yet).
    bool giveBack(Dashboard& dashboard);

private:
    QWidget* target(Dashboard& dashboard) const;

    QWidget* holder_;
    bool holding_ = false;
    QPointer<QWidget> control_;
    std::optional<Dashboard::FindingFocus> finding_;
};

}  // namespace klarvesta
