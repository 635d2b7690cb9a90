#pragma once
// A radio button that belongs to a titled group of options: screen readers read the group's
// title label as the button's label (the Label relation), as they do for a stock group box.
#include <QPointer>
#include <QRadioButton>

class QLabel;

namespace klarvesta {

class LabelledRadioButton : public QRadioButton {
    Q_OBJECT
public:
    // `groupLabel` is the visible title of the group the option belongs to.
    LabelledRadioButton(const QString& text, QLabel* groupLabel, QWidget* parent = nullptr);

    QLabel* groupLabel() const { return groupLabel_; }

private:
    QPointer<QLabel> groupLabel_;
};

}  // namespace klarvesta
