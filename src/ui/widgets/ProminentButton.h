#pragma once
// A push button in the prominent style: a bezel filled with its tint, holding a symbol and a
// label in the palette's colour for text on filled controls. Disabled, it is drawn in the
// palette's disabled button colours, so that it looks disabled in light and dark colour
// schemes alike, with its label kept legible. It shows a focus ring once reached by keyboard.
#include <QPushButton>
#include <string>

namespace klarvesta::style {

class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    ProminentButton(std::string symbol, QColor tint, QWidget* parent = nullptr);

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

    std::string symbol_;
    QColor tint_;
};

}  // namespace klarvesta::style
