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

// The bar as a read-only progress bar from 0 to 100 (percent filled).
class AccessibleUsageBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleUsageBar(UsageBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString("%1%").arg(percentFilled());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return percentFilled(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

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
    const int percentBefore = filledPercent(fractions_);
    fractions_ = fractions;
    update();
    if (filledPercent(fractions_) == percentBefore) return;
    QAccessibleValueChangeEvent change(this, filledPercent(fractions_));
    QAccessible::updateAccessibility(&change);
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
