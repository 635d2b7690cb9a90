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
    QLayout* buildHeader();
    DisclosureGroup* buildWarningsGroup();
    // Replaces the rows of `rows` with one row per path, each with a small button `action`
    // that hands its own path to `onPress`.
    void fillPathRows(QVBoxLayout* rows, const std::vector<std::string>& paths, const QString& action,
                      void (ContentView::*onPress)(const std::string&));
    void showFolders();
    void showExclusions();
    void showWarnings();

    ContentView& contentView_;
    QPushButton* choose_ = nullptr;
    QVBoxLayout* folderRows_;
    DisclosureGroup* exclusions_;
    DisclosureGroup* warnings_ = nullptr;
    QLabel* warningsText_ = nullptr;
};

}  // namespace klarvesta
