#pragma once
// Keeps the control that has the focus inside a scroll area fully in view while the area's
// content grows or shrinks around it (rows built and measured as they come into view, a group
// opened above it), until the user scrolls by hand or the focus leaves the content.
#include <QObject>
#include <QPointer>
#include <vector>

class QScrollArea;
class QWidget;

namespace klarvesta {

class FocusKeptInView : public QObject {
    Q_OBJECT
public:
    // Works on `area` for as long as the area lives (it is this object's parent).
    explicit FocusKeptInView(QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts keeping `focus` in view when it lies in the content, else stops.
    void follow(QWidget* focus);
    void stopFollowing();
    void scrollFollowedIntoView();

    QScrollArea* area_;
    QPointer<QWidget> followed_;
    // The followed control and its ancestors below the content: any of them moving moves it.
    std::vector<QPointer<QWidget>> watched_;
};

}  // namespace klarvesta
