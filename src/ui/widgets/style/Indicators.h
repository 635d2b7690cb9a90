#pragma once
// How the box of a check box and the circle of a radio button are drawn, in light and dark
// colour schemes alike: outlined with at least the contrast a control needs against the
// window and base colours they sit on, filled with the highlight colour when on, drawn in the
// palette's disabled colours when disabled. The label-less check box of the rows draws its box
// with these; check boxes and radio buttons with a label get them through outlineIndicator().
#include <QColor>
#include <QPalette>
#include <QRectF>

class QAbstractButton;
class QPainter;

namespace klarvesta::style {

// The corner radius of a check box's box.
inline constexpr double kCheckBoxRadius = 3.5;

struct IndicatorColors {
    QColor fill;
    QColor outline;
    QColor mark;
};

IndicatorColors indicatorColors(const QPalette& palette, bool enabled, bool on);

// A check box's box in `box`, with its tick or dash for `state`.
void paintCheckBoxIndicator(QPainter& painter, const QRectF& box, Qt::CheckState state, const IndicatorColors& colors);
// A radio button's circle in `box`, with its dot when `on`.
void paintRadioIndicator(QPainter& painter, const QRectF& box, bool on, const IndicatorColors& colors);

// Draws the box or circle of `button` (a QCheckBox or QRadioButton) as above, ringed when it
// has the keyboard focus; its label stays as the application's style draws it.
void outlineIndicator(QAbstractButton* button);

}  // namespace klarvesta::style
