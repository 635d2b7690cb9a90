#pragma once
// A vertical scroll area that asks for the height of what it holds, up to its maximum height,
// instead of the fixed share of the screen a scroll area asks for by default. Its content is
// measured at the width the area gives it, so wrapped text and lazily built rows count at
// their real height. Given less room, it scrolls.
//
// It keeps the control that has the focus inside it fully in view while its content grows or
// shrinks (FocusKeptInView.h). Screen readers find it as a list named by its accessible name.
#include <QScrollArea>

namespace klarvesta {

class GrowingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit GrowingScrollArea(int maximumHeight, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Rings the area whenever it has the focus, with its content kept inside the ring.
    void ringWhenFocused();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The content changed its size (a row built and measured, say): so does this area's hint.
    bool viewportEvent(QEvent* event) override;

private:
    // The width the content is laid out at: the viewport's.
    int contentWidth() const;
};

}  // namespace klarvesta
