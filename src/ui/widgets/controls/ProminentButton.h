#pragma once
// A push button in the prominent style: a bezel filled with its tint, holding a symbol (if it
// has one) and a label in the palette's colour for text on filled controls, darkened or
// lightened where that colour is not legible on the tint. Disabled, it is drawn in the
// palette's disabled button colours, so that it looks disabled in light and dark colour
// schemes alike, with its label kept legible but fainter than when enabled. It shows a focus
// ring once reached by keyboard.
#include <QPushButton>
#include <string>

namespace klarvesta::style {

class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    // An empty `symbol` shows the label alone.
    ProminentButton(std::string symbol, QColor tint, QWidget* parent = nullptr);

    void setTint(const QColor& tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Colors {
        QColor bezel;
        QColor outline;
        QColor label;
    };
    Colors colors() const;
    // The symbol's width and the space after it; nothing without a symbol.
    int symbolRoom() const;

    std::string symbol_;
    QColor tint_;
};

}  // namespace klarvesta::style
