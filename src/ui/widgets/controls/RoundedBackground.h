#pragma once
// A card that paints a filled rounded rectangle, with an optional soft shadow, behind its children.
#include <QColor>
#include <QWidget>

namespace klarvesta::style {

// A card that paints a filled rounded rectangle behind its children. It is only drawing: a plain
// widget, which screen readers pass over as a container of no meaning of its own (not a frame).
class RoundedBackground : public QWidget {
    Q_OBJECT
public:
    // The corner radius of a capsule: half the card's height, whatever it is.
    static constexpr double kCapsule = -1;

    RoundedBackground(QColor fill, double cornerRadius, QWidget* parent = nullptr);
    // A soft shadow around the card (black, opacity, blur radius, vertical offset), painted
    // outside it on the nearest ancestor that holds the whole shadow (not as a graphics effect,
    // which redraws whole scrolled columns through an offscreen image).
    void setShadow(double opacity, double radius, double yOffset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double radius() const;
    // The shadow's bounds in `widget`'s coordinates.
    QRect shadowRect(const QWidget* widget) const;
    // The ancestor the shadow is painted on; nullptr without a shadow.
    QWidget* shadowHost() const;
    // Watches the paint events of every ancestor, the card's place being known only once it
    // is shown (it may have been set into its window after the shadow was set).
    void watchAncestors();
    void paintShadowOn(QWidget* host);

    QColor fill_;
    double cornerRadius_;
    double shadowOpacity_ = 0;
    int shadowRadius_ = 0;
    int shadowOffset_ = 0;
};

}  // namespace klarvesta::style
