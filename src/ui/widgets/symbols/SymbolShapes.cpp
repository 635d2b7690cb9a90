/*
 * Provides the geometry the glyphs are assembled from, on the 24-unit grid. Lines are turned into
 * filled outlines with round caps. Simple shapes are discs, rounded boxes, rings and arcs.
 * placed() and rotated() transform about the grid's centre. The composite parts (folder, hammer,
 * box, gear, star, sparkle) are built from these same helpers, so every result is a filled path
 * that can be united with or subtracted from the others.
 */
#include "ui/widgets/symbols/SymbolShapes.h"

#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>
#include <numbers>

namespace klarvesta::symbols::shapes {

namespace {

constexpr QPointF kGridCentre(12, 12);

QPointF onCircle(QPointF centre, double radius, double degrees) {
    // Angles run counter-clockwise from three o'clock; y is subtracted because the grid's y grows
    // downwards. At 90° with radius 10 about (12, 12) the point is (12, 2).
    const double radians = degrees * std::numbers::pi / 180;
    return {centre.x() + radius * std::cos(radians), centre.y() - radius * std::sin(radians)};
}

QPainterPath rotated(const QPainterPath& shape, QPointF centre, double degrees) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    // Moving the centre to the origin, rotating and moving back turns the shape about `centre`.
    // With y growing downwards, positive degrees turn it clockwise on screen.
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    return turn.map(shape);
}

}  // namespace

QPainterPath outline(const QPainterPath& line, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified() merges the stroke's overlapping pieces into one outline, so that later unions
    // and cuts treat the outline as a single area.
    return stroker.createStroke(line).simplified();
}

// Uniting a shape with its own outline `width` wide grows it by half that width on every side.
QPainterPath softened(const QPainterPath& shape, double width) { return shape.united(outline(shape, width)); }

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath line;
    for (const QPointF& point : points) {
        // The first point starts the path and each later one extends it; an empty list gives an
        // empty path.
        if (line.elementCount() == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    if (closed) line.closeSubpath();
    return line;
}

QPainterPath disc(QPointF centre, double radius) {
    QPainterPath shape;
    shape.addEllipse(centre, radius, radius);
    return shape;
}

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    return shape;
}

QPainterPath ring(QPointF centre, double radius, double width) {
    // The band spans radius ± width / 2: radius 6 and width 2.2 give an outer radius of 7.1 and an
    // inner one of 4.9.
    return disc(centre, radius + width / 2).subtracted(disc(centre, radius - width / 2));
}

QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath line;
    // arcMoveTo starts the path on the arc itself, so no line is drawn from the origin.
    line.arcMoveTo(box, startDegrees);
    line.arcTo(box, startDegrees, sweepDegrees);
    return line;
}

QPainterPath placed(const QPainterPath& shape, double factor, QPointF offset) {
    QTransform transform;
    // Points go through these steps in reverse order: moved so that the centre is at the origin,
    // scaled, then moved back plus the offset. With factor 0.5 and no offset, (24, 12) becomes
    // (18, 12).
    transform.translate(kGridCentre.x() + offset.x(), kGridCentre.y() + offset.y());
    transform.scale(factor, factor);
    transform.translate(-kGridCentre.x(), -kGridCentre.y());
    return transform.map(shape);
}

QPainterPath checkmarkLine() { return polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}); }

QPainterPath folderLine() {
    // The second line is the folder's front edge, across its full width.
    return polyline({{3, 19}, {3, 5.5}, {9, 5.5}, {11, 7.5}, {21, 7.5}, {21, 19}}, true)
        .united(polyline({{3, 10}, {21, 10}}));
}

QPainterPath filledFolder() {
    const QPainterPath body = polyline({{3, 19.5}, {3, 5}, {9.5, 5}, {11.5, 7}, {21, 7}, {21, 19.5}}, true);
    // Softening by 1.5 grows the folder by 0.75 all round and rounds its corners.
    return softened(body, 1.5);
}

QPainterPath hammer() {
    // Drawn upright (head on top), then turned so that the handle points down-left.
    const QPainterPath head = roundedBox({5, 3, 14, 5.5}, 1.2).united(polyline({{5, 3}, {2, 6}, {5, 8.5}}, true));
    const QPainterPath handle = roundedBox({10.5, 8, 3, 14}, 1.5);
    // The upright hammer is turned 45° clockwise about the centre and then shrunk to 0.86 so that
    // it fits the grid.
    return placed(rotated(head.united(handle), kGridCentre, 45), 0.86);
}

QPainterPath shippingBox() {
    const QPainterPath box = polyline({{12, 2.5}, {21, 7}, {21, 17}, {12, 21.5}, {3, 17}, {3, 7}}, true);
    const QPainterPath seams = outline(polyline({{3, 7}, {12, 11.5}, {21, 7}}), 1.2)
                                   .united(outline(polyline({{12, 11.5}, {12, 21.5}}), 1.2))
                                   .united(outline(polyline({{7.5, 4.75}, {16.5, 9.25}}), 1.2));
    // The box is grown by 0.6 to round it; the three seams, each 1.2 wide, are then cut out as
    // gaps.
    return softened(box, 1.2).subtracted(seams);
}

QPainterPath gear(QPointF centre, double radius) {
    QPainterPath wheel = disc(centre, radius * 0.72);
    // Each tooth is a bar 0.4 radius wide spanning the whole diameter. Rotated to 0°, 45°, 90° and
    // 135°, the four bars stick out on both sides and give eight teeth.
    const QRectF tooth(centre.x() - radius * 0.2, centre.y() - radius, radius * 0.4, radius * 2);
    for (double degrees : {0.0, 45.0, 90.0, 135.0})
        wheel = wheel.united(rotated(roundedBox(tooth, 0.4), centre, degrees));
    // The hole has 0.32 of the gear's radius.
    return wheel.subtracted(disc(centre, radius * 0.32));
}

QPainterPath star(QPointF centre, double outerRadius, double innerRadius, int points) {
    QPainterPath shape;
    for (int corner = 0; corner < 2 * points; ++corner) {
        const QPointF point =
            onCircle(centre, corner % 2 == 0 ? outerRadius : innerRadius, 90 + corner * 180.0 / points);
        corner == 0 ? shape.moveTo(point) : shape.lineTo(point);
    }
    shape.closeSubpath();
    return shape;
}

QPainterPath sparkle(QPointF centre, double radius) {
    QPainterPath star;
    star.moveTo(onCircle(centre, radius, 90));
    for (double degrees : {0.0, 270.0, 180.0, 90.0})
        star.quadTo(centre, onCircle(centre, radius, degrees));
    star.closeSubpath();
    return star;
}

}  // namespace klarvesta::symbols::shapes
