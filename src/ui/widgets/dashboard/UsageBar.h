#pragma once
// The dashboard's disk usage bar.
#include <QWidget>

#include "ui/widgets/dashboard/DashboardValues.h"

namespace klarvesta {

// The share of the bar that is filled (blue and green together), from 0 to 1.
double usageBarFilledFraction(const UsageBarFractions& fractions);

// The bar: a track with the used-only part in blue and the selected part in green after it.
// Screen readers find it as a read-only progress bar: its accessible name reads the figures as
// text, its value text is the filled share in percent, and it offers no action.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    explicit UsageBar(QWidget* parent = nullptr);
    void setFractions(UsageBarFractions fractions);
    const UsageBarFractions& fractions() const { return fractions_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UsageBarFractions fractions_;
};

}  // namespace klarvesta
