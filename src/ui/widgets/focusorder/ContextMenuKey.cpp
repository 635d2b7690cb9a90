#include "ui/widgets/focusorder/ContextMenuKey.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace klarvesta::focusorder {

namespace {

// Catches the key once no control of the window took it (a key event goes up from the focused
// control to the window).
class ContextMenuKey : public QObject {
public:
    explicit ContextMenuKey(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
        openContextMenuOfFocus();
        return true;
    }

private:
    // A context menu asked for by keyboard, at the centre of the focused control; a control
    // without a menu of its own passes it on to the view around it.
    void openContextMenuOfFocus() {
        QWidget* focus = window_->focusWidget();
        if (!focus) return;
        const QPoint at = focus->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), Qt::ShiftModifier);
        QCoreApplication::sendEvent(focus, &menu);
    }

    QWidget* window_;
};

}  // namespace

void addContextMenuKey(QWidget* window) { new ContextMenuKey(window); }

}  // namespace klarvesta::focusorder
