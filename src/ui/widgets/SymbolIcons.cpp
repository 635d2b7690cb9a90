/*
 * Turns a symbol name into a pixmap. When the name maps to a freedesktop icon that the current
 * theme has, that icon is used; otherwise a glyph is drawn on a transparent square in the
 * requested colour. The glyph is chosen by exact name, substring or prefix in a fixed order, with
 * a disc as the fallback. icon and symbolLabel both go through pixmap.
 */
#include "ui/widgets/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <map>

namespace klarvesta::symbols {

namespace {

// A function-local static, so the table is built once on first use; a symbol with no entry here is
// always drawn.
const std::map<std::string, QString>& themeNames() {
    static const std::map<std::string, QString> names{
        {"checkmark.circle.fill", "emblem-default"},
        {"checkmark.seal.fill", "emblem-default"},
        {"arrow.clockwise", "view-refresh"},
        {"trash.fill", "user-trash"},
        {"magnifyingglass", "system-search"},
        {"folder", "folder"},
        {"lock.fill", "changes-prevent"},
        {"chevron.right", "go-next"},
        {"chevron.down", "go-down"},
        {"video.fill", "camera-video"},
        {"arrow.down.circle.fill", "go-bottom"},
        {"film.fill", "video-x-generic"},
        {"hammer.circle.fill", "applications-development"},
        {"hammer.fill", "applications-development"},
        {"shippingbox.and.arrow.backward.fill", "package-x-generic"},
        {"shippingbox.fill", "package-x-generic"},
        {"sparkles", "edit-clear"},
        {"iphone.gen3", "phone"},
        {"questionmark.folder.fill", "folder"},
        {"waveform", "audio-x-generic"},
        {"archivebox.fill", "package-x-generic"},
    };
    return names;
}

// A substring test, so "checkmark.seal.fill" and "checkmark.circle.fill" both contain "checkmark".
bool has(const std::string& symbol, const char* part) { return symbol.find(part) != std::string::npos; }

// Coordinates are fractions of the side s; at s = 20 the right chevron's tip is at (13, 10).
void drawChevron(QPainter& painter, double s, bool down) {
    QPainterPath path;
    if (down) {
        path.moveTo(s * 0.2, s * 0.35);
        path.lineTo(s * 0.5, s * 0.65);
        path.lineTo(s * 0.8, s * 0.35);
    } else {
        path.moveTo(s * 0.35, s * 0.2);
        path.lineTo(s * 0.65, s * 0.5);
        path.lineTo(s * 0.35, s * 0.8);
    }
    painter.drawPath(path);
}

// The disc is filled in the colour and the tick is stroked in white over it, so the brush is
// cleared before the tick's path is drawn.
void drawCheckmark(QPainter& painter, double s, const QColor& color) {
    painter.setBrush(color);
    painter.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
    painter.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(s * 0.3, s * 0.52);
    path.lineTo(s * 0.45, s * 0.67);
    path.lineTo(s * 0.72, s * 0.36);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// An outline with a tab at the upper left, stroked only, because drawGlyph leaves the brush empty.
void drawFolder(QPainter& painter, double s) {
    QPainterPath path;
    path.moveTo(s * 0.1, s * 0.25);
    path.lineTo(s * 0.4, s * 0.25);
    path.lineTo(s * 0.48, s * 0.35);
    path.lineTo(s * 0.9, s * 0.35);
    path.lineTo(s * 0.9, s * 0.8);
    path.lineTo(s * 0.1, s * 0.8);
    path.closeSubpath();
    painter.drawPath(path);
}

void drawTrash(QPainter& painter, double s, const QColor& color) {
    painter.setBrush(color);
    painter.drawRect(QRectF(s * 0.25, s * 0.3, s * 0.5, s * 0.6));
    painter.drawLine(QPointF(s * 0.15, s * 0.2), QPointF(s * 0.85, s * 0.2));
}

void drawMagnifier(QPainter& painter, double s) {
    painter.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
    painter.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
}

void drawLock(QPainter& painter, double s, const QColor& color) {
    // Qt arc angles are in sixteenths of a degree: from 0 through 180 degrees counter-clockwise
    // gives the upper half, the shackle.
    painter.drawArc(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.5), 0, 180 * 16);
    painter.setBrush(color);
    painter.drawRect(QRectF(s * 0.2, s * 0.4, s * 0.6, s * 0.5));
}

void drawArrowCircle(QPainter& painter, double s) {
    // A span of -300 degrees from the top runs clockwise and leaves a 60-degree gap at the upper
    // left; the arrowhead is drawn at the top, where the arc starts.
    painter.drawArc(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7), 90 * 16, -300 * 16);
    QPainterPath head;
    head.moveTo(s * 0.5, s * 0.05);
    head.lineTo(s * 0.65, s * 0.15);
    head.lineTo(s * 0.5, s * 0.25);
    painter.drawPath(head);
}

// A filled disc: the glyph of every symbol without a drawing of its own.
void drawDisc(QPainter& painter, double s, const QColor& color) {
    painter.setBrush(color);
    painter.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
}

void drawGlyph(QPainter& painter, const std::string& symbol, const QColor& color, double s) {
    // The pen is a tenth of the side but at least one pixel: 1.6 at s = 16, and 1.0 at s = 8.
    painter.setPen(QPen(color, std::max(1.0, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Exact chevron names are tested first, then substrings, so "questionmark.folder.fill" draws a
    // folder; "lock.fill" matches the prefix test, and anything else, such as "waveform", becomes
    // a disc.
    if (symbol == "chevron.right") return drawChevron(painter, s, false);
    if (symbol == "chevron.down") return drawChevron(painter, s, true);
    if (has(symbol, "checkmark")) return drawCheckmark(painter, s, color);
    if (has(symbol, "folder")) return drawFolder(painter, s);
    if (has(symbol, "trash")) return drawTrash(painter, s, color);
    if (symbol == "magnifyingglass") return drawMagnifier(painter, s);
    if (symbol == "arrow.clockwise") return drawArrowCircle(painter, s);
    if (symbol.rfind("lock", 0) == 0) return drawLock(painter, s, color);
    drawDisc(painter, s, color);
}

}  // namespace

QString themeIconName(const std::string& symbol) {
    auto found = themeNames().find(symbol);
    return found == themeNames().end() ? QString() : found->second;
}

QPixmap pixmap(const std::string& symbol, const QColor& color, int size) {
    const QString name = themeIconName(symbol);
    // A theme icon ignores color; the colour only applies to drawn glyphs.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name).pixmap(size, size);
    QPixmap drawn(size, size);
    // Cleared to transparent, because a new QPixmap's contents are undefined.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    drawGlyph(painter, symbol, color, size);
    return drawn;
}

QIcon icon(const std::string& symbol, const QColor& color, int size) { return QIcon(pixmap(symbol, color, size)); }

QLabel* symbolLabel(const std::string& symbol, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString(symbol));
    label->setPixmap(pixmap(symbol, color, size));
    // Fixed to the pixmap's size, so the layout neither stretches nor squeezes the symbol.
    label->setFixedSize(size, size);
    return label;
}

}  // namespace klarvesta::symbols
