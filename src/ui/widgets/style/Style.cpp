/*
 * Maps the text styles to pixel-sized copies of the application font and the named colours to
 * fixed light or dark variants. It also helps widgets draw their text, fills and pixmaps so that
 * they follow the enabled state. Whether the scheme is dark is worked out again on every call from
 * QApplication::palette(), by comparing window and window-text lightness, so each colour returned
 * matches the palette current at the time of the call. Capsule labels combine these pieces: a
 * translucent fill from withOpacity, drawn through drawnColor, and text whose contrast against
 * that fill comes from Contrast.h under a dark palette. Scroll bars are kept visible through a
 * proxy style owned by the bar itself.
 */
#include "ui/widgets/style/Style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>

#include "ui/widgets/style/Contrast.h"

namespace klarvesta::style {

namespace {

// Sizes are in design points, turned into pixels by systemFont(); headline and body share 13 and
// differ only by the weight that font(TextStyle) picks.
double pointSizeOf(TextStyle style) {
    switch (style) {
        case TextStyle::title2: return 17;
        case TextStyle::title3: return 15;
        case TextStyle::headline: return 13;
        case TextStyle::body: return 13;
        case TextStyle::callout: return 12;
        case TextStyle::subheadline: return 11;
        case TextStyle::caption: return 10;
        case TextStyle::caption2: return 10;
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer; it falls
    // back to body's size.
    return 13;
}

QPalette appPalette() { return QApplication::palette(); }

}  // namespace

// A design point is one device-independent pixel, for text as for the layout around it.
QFont systemFont(double pointSize, QFont::Weight weight, bool rounded) {
    QFont font = QApplication::font();
    // A pixel size rather than a point size keeps one design point at one device-independent pixel
    // whatever the screen's DPI; qRound turns 12.5 into 13.
    font.setPixelSize(qRound(pointSize));
    font.setWeight(weight);
    // Only a style hint is set and the family stays the application font's, so the result depends
    // on font matching.
    if (rounded) font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    return font;
}

QFont smallControlFont() { return systemFont(11); }

// Headline is the one style that gets DemiBold by default; every other style is Normal.
QFont font(TextStyle style) { return font(style, style == TextStyle::headline ? QFont::DemiBold : QFont::Normal); }

QFont font(TextStyle style, QFont::Weight weight) { return systemFont(pointSizeOf(style), weight); }

bool darkScheme() {
    const QPalette palette = appPalette();
    // A window with lightness 30 under text with lightness 230 counts as dark; equal lightness
    // counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// The platform's system colours in its light appearance, and their variants in its dark one.
QColor color(NamedColor name) {
    // Evaluated on every call, so a colour fetched after a palette switch picks the matching
    // variant.
    const bool dark = darkScheme();
    switch (name) {
        case NamedColor::green: return dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
        case NamedColor::blue: return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
        case NamedColor::orange: return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
        case NamedColor::red: return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
        case NamedColor::pink: return dark ? QColor(255, 55, 95) : QColor(255, 45, 85);
        case NamedColor::cyan: return dark ? QColor(100, 210, 255) : QColor(50, 173, 230);
        case NamedColor::teal: return dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
        case NamedColor::indigo: return dark ? QColor(94, 92, 230) : QColor(88, 86, 214);
        case NamedColor::purple: return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    }
    // Only reached for a value outside the enumerators; it falls back to blue.
    return color(NamedColor::blue);
}

QColor color(AccentColor accent) {
    switch (accent) {
        case AccentColor::pink: return color(NamedColor::pink);
        case AccentColor::cyan: return color(NamedColor::cyan);
        case AccentColor::blue: return color(NamedColor::blue);
        case AccentColor::orange: return color(NamedColor::orange);
        case AccentColor::teal: return color(NamedColor::teal);
        case AccentColor::green: return color(NamedColor::green);
        case AccentColor::indigo: return color(NamedColor::indigo);
        case AccentColor::purple: return color(NamedColor::purple);
    }
    // Only reached for a value outside the enumerators; it falls back to blue.
    return color(NamedColor::blue);
}

QColor withOpacity(QColor base, double opacity) {
    // Multiplies the colour's existing alpha instead of replacing it: a colour already at alpha
    // 0.5 given opacity 0.55 ends at 0.275.
    base.setAlphaF(static_cast<float>(base.alphaF() * opacity));
    return base;
}

QColor primaryText() { return appPalette().color(QPalette::WindowText); }
// Secondary and tertiary text are the primary text colour at 55 % and 35 % of its opacity, so they
// follow the palette too.
QColor secondaryText() { return withOpacity(primaryText(), 0.55); }
QColor tertiaryText() { return withOpacity(primaryText(), 0.35); }
QColor controlBackground() { return appPalette().color(QPalette::Base); }
QColor windowBackground() { return appPalette().color(QPalette::Window); }
QColor tint() { return color(NamedColor::blue); }
// The platform's link colour, in its light and dark appearance.
QColor link() { return darkScheme() ? QColor(65, 156, 255) : QColor(0, 104, 218); }

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Only the Active and Inactive groups are set, so the Disabled group keeps the palette's own
    // disabled colour. The three roles cover labels, buttons and text views alike.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    widget->setPalette(palette);
}

QColor drawnColor(const QWidget* widget, const QColor& color) {
    if (widget->isEnabled()) return color;
    // Keeps the requested colour's alpha, so a fill at 0.35 opacity stays at 0.35 but in the
    // disabled text colour.
    QColor disabled = widget->palette().color(QPalette::Disabled, QPalette::WindowText);
    disabled.setAlphaF(color.alphaF());
    return disabled;
}

QPixmap drawnPixmap(const QWidget* widget, const QPixmap& pixmap) {
    if (widget->isEnabled()) return pixmap;
    QStyleOption option;
    // initFrom copies the widget's palette and state, so the style greys the pixmap as it would
    // grey this widget's own icons.
    option.initFrom(widget);
    return widget->style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
}

namespace {

// The application's style with scroll bars that stay on screen instead of fading out.
class PersistentScrollBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Returning 0 for the transient hint makes the bar non-transient; every other hint goes to
        // the wrapped style.
        if (hint == SH_ScrollBar_Transient) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void showScrollIndicators(QAbstractScrollArea* area) {
    // Only the vertical bar is affected; the policy keeps it present even when there is nothing to
    // scroll.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = area->verticalScrollBar();
    auto* persistent = new PersistentScrollBarStyle;
    // setStyle does not take ownership of the style, so parenting the proxy to the bar deletes it
    // together with the bar.
    persistent->setParent(bar);
    bar->setStyle(persistent);
}

void styleLabel(QLabel* label, TextStyle style, const QColor& color) {
    label->setFont(font(style));
    setTextColor(label, color);
}

namespace {

// A label drawn on a filled capsule; painted directly (a style sheet per label is slow when
// the dashboard shows thousands of rows).
class CapsuleLabel : public QLabel {
public:
    // The fill is stored as given; the disabled look is applied at paint time through drawnColor.
    CapsuleLabel(const QString& text, QColor fill, QWidget* parent) : QLabel(text, parent), fill_(fill) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height turns the ends into semicircles; a 20-pixel-high label gets
        // a radius of 10.
        const double radius = height() / 2.0;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, drawnColor(this, fill_));
        // The painter is ended before QLabel paints, because QLabel opens its own painter on the
        // same widget and one device takes only one active painter.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor fill_;
};

// The text of a capsule: its tint. Under a dark palette, where a tint's dark variant can fall
// short of legible on its own tinted fill, lightened towards the primary text just enough.
QColor capsuleText(const QColor& tint, const QColor& fill) {
    // Under a light palette the tint is used as it is.
    if (!darkScheme()) return tint;
    // The contrast is measured against a backdrop built from the translucent fill and the window
    // background.
    const QColor backdrop = composited(fill, windowBackground());
    return withContrast(tint, backdrop, primaryText(), kTextContrast * kDrawingAllowance);
}

}  // namespace

QLabel* capsuleLabel(const QString& text, const QFont& font, const QColor& tint, double fillOpacity,
                     int horizontalPadding, int verticalPadding, QWidget* parent) {
    // Fill and text colour are fixed when the label is created, so an existing capsule keeps them
    // across a later palette switch.
    const QColor fill = withOpacity(tint, fillOpacity);
    auto* label = new CapsuleLabel(text, fill, parent);
    label->setFont(font);
    // Plain text, so that markup in a name is shown literally rather than interpreted.
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, capsuleText(tint, fill));
    label->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    // A fixed size policy keeps the capsule at its size hint instead of stretching with the
    // layout.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

}  // namespace klarvesta::style
