#pragma once
// The dashboard's fixed cards: the aerial card shown when no aerial wallpaper was found, the
// bulk-selection row and the empty state (the coverage note: CoverageNote.h).
#include <QWidget>
#include <functional>


namespace klarvesta {

// "Downloaded Aerial Wallpapers" with its explanation; `openWallpaperSettings` runs behind
// "Wallpaper Settings…".
QWidget* makeAerialEmptyCard(const std::function<void()>& openWallpaperSettings);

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
