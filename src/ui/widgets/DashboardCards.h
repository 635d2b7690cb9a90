#pragma once
// The dashboard's fixed cards: the aerial card shown when no aerial wallpaper was found, the
// plug-in-leftover coverage note, the bulk-selection row and the empty state.
#include <QWidget>
#include <functional>

class QLabel;

namespace klarvesta {

// "Downloaded Aerial Wallpapers" with its explanation; `openWallpaperSettings` runs behind
// "Wallpaper Settings…".
QWidget* makeAerialEmptyCard(const std::function<void()>& openWallpaperSettings);

// The collapsed "Possible Plugin Leftovers — Coverage" disclosure; keeps its own open state.
class CoverageNote : public QWidget {
    Q_OBJECT
public:
    explicit CoverageNote(QWidget* parent = nullptr);
    // The second caption shows only while no plug-in leftover was found.
    void setHasLeftoverFindings(bool found);

private:
    QLabel* noFindings_;
};

struct BulkSelectionActions {
    std::function<void()> selectRecognizedCaches;
    std::function<void()> selectAll;
    std::function<void()> deselectAll;
};
// "Categories & Found Targets" and the three selection buttons.
QWidget* makeCategoriesHeader(const BulkSelectionActions& actions);

// "No Findings to Show" and its explanation.
QWidget* makeEmptyState();

// The button that opens the Wallpaper pane of the system settings (small control size).
QWidget* makeWallpaperSettingsButton(const std::function<void()>& openWallpaperSettings);

}  // namespace klarvesta
