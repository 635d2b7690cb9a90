#pragma once
// A thin horizontal line between two parts of a view. Screen readers find it as a separator,
// not as a frame.
#include <QFrame>

namespace klarvesta {

class Divider : public QFrame {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
};

}  // namespace klarvesta
