#pragma once
// A button without a bezel.
#include <QAbstractButton>

namespace klarvesta::style {

// A button in the plain style: no bezel; its content is whatever its layout holds.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace klarvesta::style
