/*
 * Hands each distinct accessibility factory to Qt at most once per process, however often it is
 * asked.
 */
#include "ui/widgets/accessibility/AccessibleInterfaces.h"

#include <set>

namespace klarvesta::accessibility {

void installFactoryOnce(QAccessible::InterfaceFactory factory) {
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second) QAccessible::installFactory(factory);
}

}  // namespace klarvesta::accessibility
