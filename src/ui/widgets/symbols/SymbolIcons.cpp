/*
 * Draws glyphs into transparent pixmaps, scaling the 24-unit grid to the requested size at the
 * application's device pixel ratio. Each pixmap is cached under its name, colour, size and ratio
 * in a static map that only grows and has no lock. icon() and symbolLabel() both go through
 * pixmap(), so they share the cache.
 */
#include "ui/widgets/symbols/SymbolIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <map>
#include <tuple>

#include "ui/widgets/symbols/SymbolGlyphs.h"

namespace klarvesta::symbols {

namespace {

QPixmap draw(const std::string& symbol, const QColor& color, int size, qreal pixelRatio) {
    // The buffer is in physical pixels: a 16-point symbol at ratio 2 gets 32 × 32 pixels. The
    // pixel ratio keeps its logical size at 16.
    QPixmap drawn(QSize(size, size) * pixelRatio);
    drawn.setDevicePixelRatio(pixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps grid units to points; for a 16-point symbol the factor is 16 / 24 ≈ 0.67.
    painter.scale(size / kGlyphGrid, size / kGlyphGrid);
    painter.fillPath(glyph(symbol), color);
    return drawn;
}

}  // namespace

QPixmap pixmap(const std::string& symbol, const QColor& color, int size) {
    using Key = std::tuple<std::string, QRgb, int, qreal>;
    static std::map<Key, QPixmap> drawn;
    // qGuiApp is null before the application object exists; pixmaps drawn then use ratio 1.
    const qreal pixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // rgba() includes alpha, so the same colour at another opacity is drawn and cached separately.
    const Key key{symbol, color.rgba(), size, pixelRatio};
    auto found = drawn.find(key);
    if (found == drawn.end()) found = drawn.emplace(key, draw(symbol, color, size, pixelRatio)).first;
    return found->second;
}

QIcon icon(const std::string& symbol, const QColor& color, int size) { return QIcon(pixmap(symbol, color, size)); }

QLabel* symbolLabel(const std::string& symbol, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString(symbol));
    label->setPixmap(pixmap(symbol, color, size));
    // The label's fixed size equals the pixmap's logical size, so layouts neither stretch nor clip
    // the symbol.
    label->setFixedSize(size, size);
    return label;
}

}  // namespace klarvesta::symbols
