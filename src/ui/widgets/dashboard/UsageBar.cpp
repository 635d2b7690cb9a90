#include "ui/widgets/dashboard/UsageBar.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"
#include "ui/widgets/style/Style.h"

namespace klarvesta {
namespace {

using style::NamedColor;

constexpr double kBarRadius = 6;

void fillRounded(QPainter& painter, const QRectF& rect, const QColor& color) {
    if (rect.width() <= 0) return;
    QPainterPath path;
    path.addRoundedRect(rect, kBarRadius, kBarRadius);
    painter.fillPath(path, color);
}

// The filled share in whole percent, as screen readers read it.
int filledPercent(const UsageBarFractions& fractions) {
    return int(std::lround(100 * usageBarFilledFraction(fractions)));
}

// The bar as a read-only progress bar: its value, the filled share in percent, is read as
// text. It has no value interface: screen-reader bridges offer Increase and Decrease actions
// for every object that has one, and nothing here can be changed.
class AccessibleUsageBar : public QAccessibleWidget {
public:
    explicit AccessibleUsageBar(UsageBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString("%1%").arg(percentFilled());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

private:
    int percentFilled() const { return filledPercent(static_cast<UsageBar*>(widget())->fractions()); }
};

}  // namespace

double usageBarFilledFraction(const UsageBarFractions& fractions) {
    const double filled = fractions.usedOnly + fractions.selected;
    return std::isfinite(filled) ? std::clamp(filled, 0.0, 1.0) : 0.0;
}

UsageBar::UsageBar(QWidget* parent) : QWidget(parent) {
    accessibility::presentWith<UsageBar, AccessibleUsageBar>();
    setObjectName("usageBar");
    setFixedHeight(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setFractions(UsageBarFractions fractions) {
    fractions_ = fractions;
    update();
}

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    fillRounded(painter, QRectF(0, 0, w, h), style::withOpacity(style::secondaryText(), 0.2));
    const double blue = usedSegmentWidth(fractions_, w);
    fillRounded(painter, QRectF(0, 0, blue, h), style::color(NamedColor::blue));
    fillRounded(painter, QRectF(blue, 0, selectedSegmentWidth(fractions_, w), h), style::color(NamedColor::green));
}

}  // namespace klarvesta
