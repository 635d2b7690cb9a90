/*
 * Builds screen-reader names by joining an action word and its target with a single space.
 */
#include "ui/widgets/accessibility/AccessibleNames.h"

namespace klarvesta::accessibility {

namespace {
constexpr const char* kShow = "Show";
constexpr const char* kHide = "Hide";
}  // namespace

QString actionName(const QString& action, const QString& target) { return action + QLatin1Char(' ') + target; }

QString disclosureName(bool expanded, const QString& title) {
    // With a title of "Downloads", expanded gives "Hide Downloads" and collapsed gives "Show
    // Downloads".
    return actionName(QString::fromLatin1(expanded ? kHide : kShow), title);
}

}  // namespace klarvesta::accessibility
