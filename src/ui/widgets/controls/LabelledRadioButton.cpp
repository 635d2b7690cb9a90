/*
 * Sets up how assistive tools see a LabelledRadioButton. The name falls back to the button text
 * without its '&' marks, and the checked state is always reported. A Label relation points to the
 * group's title label, and a press action clicks the button. The constructor registers this
 * interface for the class.
 */
#include "ui/widgets/controls/LabelledRadioButton.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"

namespace klarvesta {
namespace {

// A radio button as a screen reader sees it (its text, checked or not, a press that chooses
// it), labelled by its group's title.
class AccessibleLabelledRadioButton : public QAccessibleWidget {
public:
    explicit AccessibleLabelledRadioButton(LabelledRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the button wins; only without one is the text used, with every
        // '&' removed, so "Use &defaults" is read as "Use defaults".
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return QString(button()->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto result = QAccessibleWidget::relations(match);
        // The title is kept in a QPointer, so once the label is destroyed this yields null and no
        // relation is added.
        if ((match & QAccessible::Label) && button()->groupLabel())
            result.append({QAccessible::queryAccessibleInterface(button()->groupLabel()), QAccessible::Label});
        return result;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override {
        // A disabled button ignores the press, as a click would; other actions go to the base
        // class.
        if (action == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LabelledRadioButton* button() const { return static_cast<LabelledRadioButton*>(widget()); }
};

}  // namespace

LabelledRadioButton::LabelledRadioButton(const QString& text, QLabel* groupLabel, QWidget* parent)
    : QRadioButton(text, parent), groupLabel_(groupLabel) {
    accessibility::presentWith<LabelledRadioButton, AccessibleLabelledRadioButton>();
}

}  // namespace klarvesta
