#pragma once
// The findings view of the main window: the header card, the aerial card, the coverage note,
// the bulk-selection row, then one section per category with findings (or the empty state).
// It reads the window model's findings and writes only the selection of single findings.
#include <QPointer>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/CleanupCategory.h"
#include "model/FolderItem.h"

class QVBoxLayout;

namespace klarvesta {

class ContentView;
class CoverageNote;
class DashboardHeader;
class FolderRow;

class Dashboard : public QWidget {
    Q_OBJECT
public:
    explicit Dashboard(ContentView& model, QWidget* parent = nullptr);

    ContentView& model() const { return model_; }
    const std::vector<FolderItem>& items() const;
    const std::set<std::string>& expandedPluginGroups() const { return expandedPluginGroups_; }
    const std::set<CleanupCategory>& collapsedCategories() const { return collapsedCategories_; }
    // The user's audio hosts, read from the stored setting.
    std::set<AudioWorkstation> audioWorkstations() const;

    // Category sections.
    bool isCollapsed(CleanupCategory category) const;
    void toggleCollapsed(CleanupCategory category);
    // Writes isSelected = (value and no restriction) to every finding at `indices`.
    void setSelection(bool value, const std::vector<int>& indices);
    FolderRow* folderRow(int position);
    // Excludes the path of the finding at `position` at the moment of the call.
    void excludeItem(int position);
    void openWallpaperSettings();

    // Plug-in groups.
    bool isGroupExpanded(const std::string& id) const;
    void setGroupExpanded(const std::string& id, bool expanded);
    FolderRow* pluginMemberRow(int position);

    // Redraws everything from the current findings and figures now (normally a change of
    // the model schedules this once for the next turn of the event loop).
    void rebuild();

private:
    void scheduleRebuild();
    // Marks the sections for a full redraw (a change of what they hold, not of a selection).
    void scheduleSectionsRebuild();
    void rebuildSections();
    // Shows the current selection in the rows and section checkboxes already on screen.
    void refreshSelection();
    FolderRow* makeRow(int position, std::set<AudioWorkstation> hosts);

    ContentView& model_;
    std::set<std::string> expandedPluginGroups_;
    std::set<CleanupCategory> collapsedCategories_;
    bool rebuildScheduled_ = false;
    bool sectionsOutdated_ = true;
    // The findings the sections on screen were built from, and their rows by position.
    std::vector<FolderItem> shownItems_;
    std::vector<std::pair<QPointer<FolderRow>, int>> rows_;

    DashboardHeader* header_;
    QWidget* aerialCard_;
    CoverageNote* coverageNote_;
    QWidget* sections_ = nullptr;
    QVBoxLayout* layout_;
};

}  // namespace klarvesta
