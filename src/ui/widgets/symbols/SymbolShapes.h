#pragma once
// The building blocks of the drawn symbols: filled shapes on a 24 × 24 grid (y grows
// downwards). Lines become filled outlines, so that every symbol is one path to fill and
// cut-outs are real holes.
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <initializer_list>

namespace klarvesta::symbols::shapes {

// The outline of `line` drawn `width` wide with round caps and joins.
QPainterPath outline(const QPainterPath& line, double width);
// The filled `shape` grown by `width` / 2 all round, which rounds its corners.
QPainterPath softened(const QPainterPath& shape, double width);
// An open line through `points`; closed when `closed`.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false);
QPainterPath disc(QPointF centre, double radius);
QPainterPath roundedBox(const QRectF& box, double radius);
// A circle's outline, drawn `width` wide.
QPainterPath ring(QPointF centre, double radius, double width);
// An arc of the circle around `centre`, from `startDegrees` over `sweepDegrees` (counter-
// clockwise positive, 0 at three o'clock), as a line to outline.
QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
// `shape` scaled by `factor` around the grid's centre, then moved by `offset`.
QPainterPath placed(const QPainterPath& shape, double factor, QPointF offset = {});

// A check mark's line across the middle of the grid.
QPainterPath checkmarkLine();
// A folder's line (tab on the left), and the same folder filled.
QPainterPath folderLine();
QPainterPath filledFolder();
// A hammer, head up-right, handle down-left, filling the grid.
QPainterPath hammer();
// A closed cardboard box seen from a corner, with its seams cut out.
QPainterPath shippingBox();
// A gear wheel with eight teeth and a hole.
QPainterPath gear(QPointF centre, double radius);
// A star of `points` points between the two radii, the first point straight up.
QPainterPath star(QPointF centre, double outerRadius, double innerRadius, int points);
// A four-pointed sparkle.
QPainterPath sparkle(QPointF centre, double radius);

}  // namespace klarvesta::symbols::shapes
