#pragma once
// A frame that paints a filled rounded rectangle, with an optional soft shadow, behind its children.
#include <QColor>
#include <QFrame>

namespace klarvesta::style {

// A frame that paints a filled rounded rectangle behind its children.
class RoundedBackground : public QFrame {
    Q_OBJECT
public:
    RoundedBackground(QColor fill, double cornerRadius, QWidget* parent = nullptr);
    void setFill(QColor fill);
    // A soft shadow below the card (black, opacity, blur radius, vertical offset), painted on
    // the widgets behind the card (not as a graphics effect, which redraws whole scrolled
    // columns through an offscreen image).
    void setShadow(double opacity, double radius, double yOffset);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints the shadow on `behind`, an ancestor, when the shadow does not fit in its child
    // on the way to the card.
    void paintShadowOn(QWidget* behind);

    QColor fill_;
    double cornerRadius_;
    double shadowOpacity_ = 0;
    int shadowRadius_ = 0;
    int shadowOffset_ = 0;
};

}  // namespace klarvesta::style
