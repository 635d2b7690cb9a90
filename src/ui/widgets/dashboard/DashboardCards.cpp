/*
 * Builds the dashboard's fixed cards as widgets that keep no state of their own. Each factory
 * returns a new widget and wires its buttons straight to the callbacks it is given, so the caller
 * decides what the buttons do. The small buttons share one helper that names each button and gives
 * it the small control font. The empty state places a symbol, a bold title and a width-limited
 * explanation between two stretches, so the group stays centred in whatever height it gets.
 */
#include "ui/widgets/dashboard/DashboardCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {

namespace {

using style::TextStyle;
using viewparts::namedLabel;

constexpr const char* kAerialTitle = "Downloaded Aerial Wallpapers";
constexpr const char* kAerialExplanation =
    "No downloaded aerial videos were found in accessible locations. macOS downloads aerial videos when you choose "
    "them in Wallpaper settings. Bundled system wallpapers are not scanned.";
constexpr const char* kWallpaperSettings = "Wallpaper Settings\u2026";
constexpr const char* kCategoriesTitle = "Categories & Found Targets";
constexpr const char* kEmptyTitle = "No Findings to Show";
constexpr const char* kEmptyText =
    "No matching files were found in accessible locations. Add a projects folder or rescan. Some locations may "
    "require additional permissions.";

// The lambda captures the action by value, so the caller's std::function may go away after this
// call. An empty action makes the click do nothing. The button is the connection's context, so the
// connection ends when the button is destroyed.
QPushButton* smallButton(const QString& text, const char* name, const std::function<void()>& action) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFont(style::smallControlFont());
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action) action();
    });
    return button;
}

// The explanation of the empty state, centred, at most 400 wide and as high as its wrapped
// text. It sits in a row between two stretches of its own: a row answers the height for the
// width each item really gets, where a column would ask the label for the whole width.
QHBoxLayout* emptyStateExplanation() {
    constexpr int kMaximumWidth = 400;
    constexpr int kTakesWidthFirst = 100;  // stretch against the two side stretches of 1
    QLabel* text = namedLabel(kEmptyText, TextStyle::subheadline, style::secondaryText(), "emptyText", true);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(kMaximumWidth);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // A stretch of 100 against the side stretches of 1 gives the label nearly all spare width, up
    // to its 400 cap. In a 600 wide row, the label stops at 400 and the remaining 200 is split
    // evenly between the sides, which centres it. In a 300 wide row, the label gets roughly all of
    // it.
    row->addWidget(text, kTakesWidthFirst);
    row->addStretch(1);
    return row;
}

}  // namespace

// The aerial card below uses this, and it is also public on its own, so the button keeps one
// object name and font wherever it appears.
QWidget* makeWallpaperSettingsButton(const std::function<void()>& openWallpaperSettings) {
    return smallButton(kWallpaperSettings, "wallpaperSettingsButton", openWallpaperSettings);
}

// In the heading, the stretch pushes the Wallpaper Settings button to the right edge. The
// explanation runs under the heading across the card's full inner width.
QWidget* makeAerialEmptyCard(const std::function<void()>& openWallpaperSettings) {
    auto* card = new style::RoundedBackground(style::controlBackground(), 12);
    card->setObjectName("aerialEmptyCard");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(spacing::kCardPadding, spacing::kCardPadding, spacing::kCardPadding, spacing::kCardPadding);
    column->setSpacing(spacing::kCardSpacing);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(spacing::kCardHeadingSpacing);
    heading->addWidget(symbols::symbolLabel("video.fill", style::primaryText(), 14));
    heading->addWidget(namedLabel(kAerialTitle, TextStyle::headline, style::primaryText(), "aerialCardTitle"));
    heading->addStretch(1);
    heading->addWidget(makeWallpaperSettingsButton(openWallpaperSettings));
    column->addLayout(heading);
    column->addWidget(namedLabel(kAerialExplanation, TextStyle::caption, style::secondaryText(), "aerialCardText", true));
    return card;
}

// Each button runs its own member of `actions`, and a member left empty makes that button do
// nothing (see smallButton). Zero margins keep the row flush with its parent's edges.
QWidget* makeCategoriesHeader(const BulkSelectionActions& actions) {
    auto* row = new QWidget;
    row->setObjectName("categoriesHeader");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(namedLabel(kCategoriesTitle, TextStyle::headline, style::secondaryText(), "categoriesTitle"));
    layout->addStretch(1);
    layout->addWidget(smallButton("Select Recognized Caches", "selectRecognizedCachesButton", actions.selectRecognizedCaches));
    layout->addWidget(smallButton("Select All", "selectAllButton", actions.selectAll));
    layout->addWidget(smallButton("Deselect All", "deselectAllButton", actions.deselectAll));
    return row;
}

// The 250 minimum height gives the two stretches room to push the symbol, title and explanation to
// the vertical middle, instead of letting the widget shrink to their own height.
QWidget* makeEmptyState() {
    auto* state = new QWidget;
    state->setObjectName("emptyState");
    state->setMinimumHeight(250);
    auto* column = new QVBoxLayout(state);
    column->setSpacing(spacing::kEmptyStateSpacing);
    column->addStretch(1);
    column->addWidget(symbols::symbolLabel("checkmark.seal.fill", style::color(style::NamedColor::green), 48), 0,
                      Qt::AlignHCenter);
    QLabel* title = namedLabel(kEmptyTitle, TextStyle::title2, style::primaryText(), "emptyTitle");
    // namedLabel has already set the title2 style; this replaces the font with a bold one of the
    // same text style.
    title->setFont(style::font(TextStyle::title2, QFont::Bold));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addLayout(emptyStateExplanation());
    column->addStretch(1);
    return state;
}

}  // namespace klarvesta
