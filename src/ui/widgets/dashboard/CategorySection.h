#pragma once
// One collapsible section of the dashboard: the header with the category's icon, title,
// description, total and checkbox, and the body with the category's finding rows (or, for
// the plug-in inventory, its plug-in groups).
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <memory>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/CleanupCategory.h"

class QCheckBox;
class QLabel;

namespace klarvesta {

class Dashboard;
class LazyColumn;

class CategorySection : public QWidget {
    Q_OBJECT
public:
    // `indices` are the positions of the category's findings in the dashboard's list.
    CategorySection(Dashboard& dashboard, CleanupCategory category, std::vector<int> indices,
                    QWidget* parent = nullptr);

    CleanupCategory category() const { return category_; }
    // Shows the category checkbox for the current selection.
    void refreshSelection();
    // Closes or opens the body in an ease-in-out animation of 0.2 seconds.
    void showCollapsed(bool collapsed);
    // What shows the finding at `position` of the dashboard's list, built if it was not: its
    // row, else (in a closed plug-in group) its group, else (in a collapsed section) the
    // collapse button; nullptr when the section does not hold it or is not laid out yet.
    QWidget* viewShowing(int position);

private:
    QWidget* headerRow();
    QWidget* collapseButton();
    QWidget* totalCapsule(std::int64_t total);
    QWidget* categoryCheckbox(bool value, bool enabled);
    void nameCollapseButton(QWidget* button, bool collapsed) const;
    QWidget* body();
    QWidget* pluginGroupsBody();
    LazyColumn* pluginGroupColumn();
    QWidget* rowsBody();

    Dashboard& dashboard_;
    CleanupCategory category_;
    std::vector<int> indices_;
    QCheckBox* checkbox_ = nullptr;
    QLabel* chevron_ = nullptr;
    QWidget* body_ = nullptr;
    LazyColumn* column_ = nullptr;  // the rows, or the plug-in groups
    std::shared_ptr<const std::vector<AudioPluginGroup>> groups_;
    QPointer<QPropertyAnimation> animation_;
};

}  // namespace klarvesta
