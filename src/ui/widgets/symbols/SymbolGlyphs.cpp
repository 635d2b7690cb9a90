/*
 * Builds each named symbol as one filled path on the 24-unit grid from the shape helpers. Parts
 * are combined with united(), and cut-outs are made with subtracted(), so that a check or arrow
 * inside a disc becomes a real hole. All glyphs are built together the first time any glyph is
 * asked for and then shared by every later lookup. glyph() is the only way in: it looks a name up
 * in that table and returns an empty path for a name the table does not hold.
 */
#include "ui/widgets/symbols/SymbolGlyphs.h"

#include <map>

#include "ui/widgets/symbols/SymbolShapes.h"

namespace klarvesta::symbols {

namespace {

using namespace shapes;

// The centre of the 24 × 24 grid.
constexpr QPointF kCentre(12, 12);

// The check's line, outlined 2.4 wide, is cut out of a disc of radius 10, so the background shows
// through the mark.
QPainterPath checkmarkCircleFill() { return disc(kCentre, 10).subtracted(outline(checkmarkLine(), 2.4)); }

QPainterPath checkmarkSealFill() {
    // The twelve-point star alternates radii 10.8 and 9.2; softening by 1 grows it by 0.5 all
    // round, which blunts the points before the check is cut out.
    const QPainterPath seal = star(kCentre, 10.8, 9.2, 12);
    return softened(seal, 1).subtracted(outline(checkmarkLine(), 2.4));
}

QPainterPath arrowClockwise() {
    const QPainterPath head = polyline({{16.5, 4.8}, {11.2, 1.3}, {11.2, 8.3}}, true);
    // The arc runs clockwise from 55° over 325° and ends at the top (90°), leaving a 35° gap on
    // the upper right. The head sits at the arc's end there and is slightly rounded by softening.
    return outline(arc({12, 13}, 7.5, 55, -325), 2.2).united(softened(head, 0.8));
}

QPainterPath trashFill() {
    // A wide lid bar, with a small box on top of it as the handle.
    const QPainterPath lid = roundedBox({3.5, 4.5, 17, 2.4}, 1.2).united(roundedBox({9, 2.2, 6, 3.2}, 1.2));
    QPainterPath body = polyline({{5.5, 8.2}, {18.5, 8.2}, {17.2, 21.5}, {6.8, 21.5}}, true);
    body = softened(body, 1);
    // Three slots, 1.6 wide, from y 11 to 18.5 at x 8.6, 11.2 and 13.8, are cut out of the
    // softened body.
    for (double x : {8.6, 11.2, 13.8}) body = body.subtracted(roundedBox({x, 11, 1.6, 7.5}, 0.8));
    return lid.united(body);
}

QPainterPath magnifyingGlass() {
    // An open lens ring of radius 6, with a thicker handle line running from its lower right
    // towards the grid's corner.
    return ring({10, 10}, 6, 2.2).united(outline(polyline({{14.6, 14.6}, {20.5, 20.5}}), 2.8));
}

QPainterPath folder() { return outline(folderLine(), 1.8); }

QPainterPath lockFill() {
    // The shackle is two legs joined by a half circle that runs clockwise from the left (180°)
    // over the top to the right. Its legs end at y 11, inside the body that starts at 10.5, so the
    // parts overlap.
    const QPainterPath shackle = polyline({{8, 11}, {8, 8}}).united(arc({12, 8}, 4, 180, -180)).united(
        polyline({{16, 8}, {16, 11}}));
    return outline(shackle, 2.2).united(roundedBox({5, 10.5, 14, 11}, 2));
}

// Both chevrons are the same open angle with round caps, pointing right and down respectively.
QPainterPath chevronRight() { return outline(polyline({{9, 4.5}, {16.5, 12}, {9, 19.5}}), 2.8); }
QPainterPath chevronDown() { return outline(polyline({{4.5, 9}, {12, 16.5}, {19.5, 9}}), 2.8); }

QPainterPath videoFill() {
    const QPainterPath lens = polyline({{16.5, 10.5}, {22, 7}, {22, 17}, {16.5, 13.5}}, true);
    // The camera body is a rounded box; the lens is a softened quadrilateral to its right.
    return roundedBox({2, 6, 13.5, 12}, 2.5).united(softened(lens, 1));
}

QPainterPath arrowDownCircleFill() {
    const QPainterPath arrow =
        polyline({{12, 6.5}, {12, 16.5}}).united(polyline({{7.5, 12.5}, {12, 17}, {16.5, 12.5}}));
    // The arrow's shaft and head are outlined together and cut out of a disc of radius 10.
    return disc(kCentre, 10).subtracted(outline(arrow, 2.4));
}

QPainterPath filmFill() {
    QPainterPath film = roundedBox({3, 2.5, 18, 19}, 2.5);
    // Sprocket holes are cut at four heights along both the left and right edges.
    for (double y : {4.5, 8.5, 12.5, 16.5}) {
        film = film.subtracted(roundedBox({4.5, y, 2.2, 2.5}, 0.5));
        film = film.subtracted(roundedBox({17.3, y, 2.2, 2.5}, 0.5));
    }
    // Two thin full-height slits, at x 8.2 and 14.9, separate the side strips from the frame in
    // the middle.
    return film.subtracted(roundedBox({8.2, 2.5, 0.9, 19}, 0)).subtracted(roundedBox({14.9, 2.5, 0.9, 19}, 0));
}

// The hammer, shrunk to 0.62 around the centre, is cut out of a disc of radius 10.5.
QPainterPath hammerCircleFill() { return disc(kCentre, 10.5).subtracted(placed(hammer(), 0.62)); }

QPainterPath shippingboxAndArrowBackwardFill() {
    const QPainterPath arrow = polyline({{1.8, 17.5}, {10, 17.5}}).united(polyline({{5, 14}, {1.8, 17.5}, {5, 21}}));
    const QPainterPath box = placed(shippingBox(), 0.74, {4.5, -3});
    // Cutting with a 5-wide outline and then adding back the 2.2-wide arrow leaves a gap of (5 −
    // 2.2) / 2 = 1.4 between the arrow and the box. The box itself is shrunk to 0.74 and moved 4.5
    // right and 3 up.
    return box.subtracted(outline(arrow, 5)).united(outline(arrow, 2.2));
}

QPainterPath sparkles() {
    // Three sparkles of radius 8.5, 4 and 3; the large one sits lower left and the two small ones
    // to its right.
    return sparkle({10, 13.5}, 8.5).united(sparkle({18.5, 5.5}, 4)).united(sparkle({19, 18.5}, 3));
}

QPainterPath iphoneGen3() {
    // The phone's frame is outlined 1.8 wide, with a small filled slot near its top.
    return outline(roundedBox({6.5, 2, 11, 20}, 2.8), 1.8).united(roundedBox({10, 4, 4, 1.6}, 0.8));
}

QPainterPath questionmarkFolderFill() {
    // The hook runs clockwise from 165° over 250° and ends just past the bottom of its circle,
    // near (12, 13.8), where the short stem continues downwards.
    const QPainterPath hook = arc({12, 11.2}, 2.6, 165, -250).united(polyline({{12, 13.8}, {12, 15}}));
    const QPainterPath mark = outline(hook, 1.9).united(disc({12, 17.3}, 1.15));
    // The question mark is cut out of the filled folder, so it shows as a hole.
    return filledFolder().subtracted(mark);
}

QPainterPath waveform() {
    QPainterPath bars;
    const double heights[] = {4, 10, 16, 8, 14, 6, 3};
    for (int bar = 0; bar < 7; ++bar) {
        // Bars stand 3 units apart, from x 3 to x 21, each centred on y 12. The third, 16 high,
        // spans y 4 to 20 before its round caps add 1 at each end.
        const double x = 3 + bar * 3, half = heights[bar] / 2;
        bars = bars.united(outline(polyline({{x, 12 - half}, {x, 12 + half}}), 2));
    }
    return bars;
}

QPainterPath archiveboxFill() {
    // The body has a handle slot cut into it. The lid ends at y 8.5 and the body starts at 9.5,
    // which leaves a one-unit gap between them.
    const QPainterPath body = roundedBox({4, 9.5, 16, 11.5}, 1.5).subtracted(roundedBox({9, 12, 6, 2}, 1));
    return roundedBox({2.5, 3.5, 19, 5}, 1.2).united(body);
}

QPainterPath exclamationmarkTriangle() {
    const QPainterPath triangle = outline(polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true), 1.8);
    return triangle.united(outline(polyline({{12, 9}, {12, 14}}), 2.2)).united(disc({12, 17}, 1.25));
}

QPainterPath folderBadgeGearshape() {
    const QPointF badge(18, 17.5);
    // A disc of radius 6.3 is cleared from the folder and a gear of radius 5 is set in it, which
    // leaves a 1.3 margin around the gear.
    return folder().subtracted(disc(badge, 6.3)).united(gear(badge, 5));
}

// Each glyph is built once, on first use.
const std::map<std::string, QPainterPath>& glyphs() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe; every glyph is built at that moment.
    static const std::map<std::string, QPainterPath> table{
        {"checkmark.circle.fill", checkmarkCircleFill()},
        {"checkmark.seal.fill", checkmarkSealFill()},
        {"arrow.clockwise", arrowClockwise()},
        {"trash.fill", trashFill()},
        {"magnifyingglass", magnifyingGlass()},
        {"folder", folder()},
        {"lock.fill", lockFill()},
        {"chevron.right", chevronRight()},
        {"chevron.down", chevronDown()},
        {"video.fill", videoFill()},
        {"arrow.down.circle.fill", arrowDownCircleFill()},
        {"film.fill", filmFill()},
        {"hammer.circle.fill", hammerCircleFill()},
        {"hammer.fill", hammer()},
        {"shippingbox.and.arrow.backward.fill", shippingboxAndArrowBackwardFill()},
        {"shippingbox.fill", shippingBox()},
        {"sparkles", sparkles()},
        {"iphone.gen3", iphoneGen3()},
        {"questionmark.folder.fill", questionmarkFolderFill()},
        {"waveform", waveform()},
        {"archivebox.fill", archiveboxFill()},
        {"exclamationmark.triangle", exclamationmarkTriangle()},
        {"folder.badge.gearshape", folderBadgeGearshape()},
    };
    return table;
}

}  // namespace

QPainterPath glyph(const std::string& symbol) {
    auto found = glyphs().find(symbol);
    // An unknown name yields an empty path, which fills as nothing.
    return found == glyphs().end() ? QPainterPath() : found->second;
}

}  // namespace klarvesta::symbols
