/*
 * Draws a horizontal line frame and registers an accessible interface for it, so assistive tools
 * present it with the Separator role instead of as a plain frame.
 */
#include "ui/widgets/controls/Divider.h"

#include <QAccessibleWidget>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"

namespace klarvesta {
namespace {

class AccessibleDivider : public QAccessibleWidget {
public:
    explicit AccessibleDivider(Divider* divider) : QAccessibleWidget(divider, QAccessible::Separator) {}
};

}  // namespace

Divider::Divider(QWidget* parent) : QFrame(parent) {
    accessibility::presentWith<Divider, AccessibleDivider>();
    setFrameShape(QFrame::HLine);
}

}  // namespace klarvesta
