#pragma once
// The findings view of the main window: the header card, the aerial card, the coverage note,
// the bulk-selection row, then one section per category with findings (or the empty state).
// It reads the window model's findings and writes only the selection of single findings.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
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
class FolderRowHeights;

class Dashboard : public QWidget {
    Q_OBJECT
public:
    // A finding's control that had the keyboard focus: the finding's path, the control's object
    // name, and the place of the finding's row among all rows, in the order the sections show
    // them (category by category, each in list order).
    struct FindingFocus {
        std::string path;
        QString control;
        std::size_t place = 0;
    };

    explicit Dashboard(ContentView& model, QWidget* parent = nullptr);
    ~Dashboard() override;

    ContentView& model() const { return model_; }
    const std::vector<FolderItem>& items() const;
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

    // The height of the row of the finding at `position` at `width`, without building it;
    // `inPluginGroup` rows carry the host note.
    int rowHeight(int position, int width, bool inPluginGroup) const;

    // Redraws everything from the current findings and figures now (normally a change of
    // the model schedules this once for the next turn of the event loop).
    void rebuild();
    // True when the sections show the current findings (no rebuild is on its way).
    bool showsCurrentItems() const;

    // Which finding's control `widget` is, if it is one of a finding row.
    std::optional<FindingFocus> findingFocusOf(const QWidget* widget) const;
    // The control that takes the focus of `focus` in the current sections: the control of the
    // same name in the row of the same path; when that finding is gone, in the row now at its
    // place, else in the last row. When the row has no such control that can take the focus
    // now, its first one that can. Builds the row if it is not on screen. nullptr when no row
    // can take it, or when the sections are not laid out yet.
    QWidget* controlFor(const FindingFocus& focus);

signals:
    // The sections on screen are about to go, new ones are built at once.
    void sectionsLeaving();
    // New sections were built from the findings.
    void sectionsRebuilt();

private:
    // A change of the findings: a selection change was shown already, anything else means
    // new sections.
    void followItems();
    void scheduleRebuild();
    // Marks the sections for a full redraw (a change of what they hold, not of a selection).
    void scheduleSectionsRebuild();
    void rebuildSections();
    void showFigures();
    // Shows the new selection of the findings with `ids`: the totals, the rows on screen and
    // the check boxes of their sections.
    void showSelectionChange(const std::vector<Uuid>& ids);
    FolderRow* makeRow(int position, std::set<AudioWorkstation> hosts);
    // The row (or the group or section header) that shows the finding at `position`.
    QWidget* viewShowing(int position);

    ContentView& model_;
    std::set<std::string> expandedPluginGroups_;
    std::set<CleanupCategory> collapsedCategories_;
    bool rebuildScheduled_ = false;
    bool sectionsOutdated_ = true;
    // The revision of the findings the sections on screen were built from.
    std::uint64_t shownRevision_ = 0;
    // The rows that exist now (those on screen), with the positions of their findings.
    std::map<FolderRow*, int> rows_;
    // The positions of the findings in the order the sections on screen show their rows.
    std::vector<int> shownOrder_;
    std::set<AudioWorkstation> hosts_;
    std::unique_ptr<FolderRowHeights> rowHeights_;

    DashboardHeader* header_;
    QWidget* aerialCard_;
    CoverageNote* coverageNote_;
    QWidget* sections_ = nullptr;
    QVBoxLayout* layout_;
};

}  // namespace klarvesta
