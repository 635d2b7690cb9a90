#pragma once
// The panel at the top of the main window's findings: the chosen project folders, the paths
// excluded from results and the last scan's warnings. It keeps no state of its own: it shows
// the window model's lists and calls its actions.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace klarvesta {

class ContentView;
class DisclosureGroup;
class LazyColumn;

class ProjectFoldersView : public QWidget {
    Q_OBJECT

public:
    explicit ProjectFoldersView(ContentView& contentView, QWidget* parent = nullptr);

    // "<count> scan warning(s)" and "Excluded from Scans (<count>)".
    static std::string warningsTitle(std::size_t count);
    static std::string exclusionsTitle(std::size_t count);
    // The warnings as one text, a blank line between two.
    static std::string joinedWarnings(const std::vector<std::string>& warnings);

private:
    using PathAction = void (ContentView::*)(const std::string&);

    QLayout* buildHeader();
    DisclosureGroup* buildWarningsGroup();
    // The exclusions group's rows: only those on screen exist as widgets, so that thousands
    // of excluded paths cost no more than the few in view.
    LazyColumn* buildExclusionRows();
    // One path row: the path, selectable, and a small button `action` that hands the path to
    // `onPress`.
    QWidget* pathRow(const std::string& path, const QString& action, PathAction onPress);
    // The height of the excluded path at `index` in a row `width` wide, before it is built.
    int exclusionRowHeight(int index, int width) const;
    void showFolders();
    void showExclusions();
    void showWarnings();
    // The index of the exclusion row holding the keyboard focus, which then moves to the panel
    // itself while the rows are rebuilt; -1 when no row holds it.
    int takeFocusFromExclusionRows();
    // Gives the focus that row `index` held to the button of the row now at that place, else
    // of the last row, else to `fallback`.
    void restoreFocusToExclusionRow(int index, QWidget* fallback);

    ContentView& contentView_;
    QPushButton* choose_ = nullptr;
    QVBoxLayout* folderRows_;
    DisclosureGroup* exclusions_;
    LazyColumn* exclusionRows_ = nullptr;
    QSize includeAgainSize_;  // the size an "Include Again" button asks for
    DisclosureGroup* warnings_ = nullptr;
    QLabel* warningsText_ = nullptr;
};

}  // namespace klarvesta
