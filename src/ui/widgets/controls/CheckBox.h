#pragma once
// A check box without a label, drawn from the palette so that its box stands out against the
// rows and headers it sits on in light and dark colour schemes alike: the box is outlined with
// at least the contrast a control needs, filled with the highlight colour when ticked, drawn in
// the palette's disabled colours when disabled, and ringed when it has the keyboard focus.
#include <QCheckBox>

namespace klarvesta::style {

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole widget (the box and the room for its focus ring) takes the click.
    bool hitButton(const QPoint& position) const override;

private:
    QRectF boxRect() const;
};

}  // namespace klarvesta::style
