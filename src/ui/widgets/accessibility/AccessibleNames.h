#pragma once
// The names screen readers announce for controls whose visible label does not say what they
// act on (an unlabelled check box, a chevron, a "Remove" that is one of many): the action and
// the thing it acts on, in full, never shortened.
#include <QString>

namespace klarvesta::accessibility {

inline constexpr const char* kSelect = "Select";

// "<action> <target>", for example "Select Browser cache" or "Remove /Users/me/Projects".
QString actionName(const QString& action, const QString& target);
// "Hide <title>" while the content is shown, "Show <title>" while it is hidden.
QString disclosureName(bool expanded, const QString& title);

}  // namespace klarvesta::accessibility
