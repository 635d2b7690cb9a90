#pragma once
// The dashboard's disk usage bar.
#include <QWidget>

#include "ui/widgets/DashboardValues.h"

namespace klarvesta {

// The bar: a track with the used-only part in blue and the selected part in green after it.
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
