/*
 * Shows one check box per AudioWorkstation case and keeps their ticks as comma-joined text stored
 * in the ContentView. A toggle reads the current stored text, adds or removes its host, and writes
 * the rebuilt text back. The storedAudioWorkstationsChanged signal then re-checks every box with
 * its signals blocked, so the refresh does not write again. The boxes sit in a grid whose column
 * count is recomputed from the panel's width on each resize, and paintEvent draws a faint rounded
 * background.
 */
#include "ui/widgets/sheets/AudioWorkstationsView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "model/EnumText.h"
#include "ui/ContentView.h"
#include "ui/widgets/style/Indicators.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kQuestion = "Which audio apps do you use?";
const char* const kPreferencesNote =
    "Optional preferences help explain formats. They never establish that a plugin is unused or select it for "
    "removal.";
const char* const kGroupingNote =
    "Matching identifiers or declared vendor/product names are grouped for browsing. Name-only matches are "
    "tentative. Bundles may contain multiple effects; different formats and versions are not automatically "
    "interchangeable.";

constexpr int kMinimumColumnWidth = 160;
constexpr double kCornerRadius = 8;
constexpr double kBackgroundOpacity = 0.06;

QLabel* secondaryCaption(const char* text) {
    QLabel* label = viewparts::label(text, TextStyle::caption, true);
    viewparts::setSecondary(label);
    return label;
}

}  // namespace

AudioWorkstationsView::AudioWorkstationsView(ContentView& contentView, QWidget* parent)
    : QWidget(parent), contentView_(contentView) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // the panel is as high as its content
    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing::kPanelSpacing);
    column->setContentsMargins(spacing::kWorkstationsPadding, spacing::kWorkstationsPadding,
                               spacing::kWorkstationsPadding, spacing::kWorkstationsPadding);
    column->addWidget(viewparts::label(kQuestion, TextStyle::headline));
    column->addWidget(secondaryCaption(kPreferencesNote));
    column->addWidget(buildWorkstationToggles());
    column->addWidget(secondaryCaption(kGroupingNote));

    connect(&contentView_, &ContentView::storedAudioWorkstationsChanged, this,
            &AudioWorkstationsView::showSelection);
    showSelection();
}

std::string AudioWorkstationsView::title(AudioWorkstation workstation) {
    switch (workstation) {
        case AudioWorkstation::logic: return "Logic Pro";
        case AudioWorkstation::garageBand: return "GarageBand";
        case AudioWorkstation::mainStage: return "MainStage";
        case AudioWorkstation::live: return "Ableton Live";
        case AudioWorkstation::cubase: return "Cubase / Nuendo";
        case AudioWorkstation::reaper: return "REAPER";
        case AudioWorkstation::studioOne: return "Studio One";
        case AudioWorkstation::proTools: return "Pro Tools";
        case AudioWorkstation::other: return "Other DAW / host";
    }
    // Reached only for a value outside the listed cases; it gives an empty title.
    return {};
}

std::string AudioWorkstationsView::storedText(const std::set<AudioWorkstation>& selection) {
    std::string text;
    // Walking allCases instead of the set fixes the order, so equal selections always produce
    // equal text.
    for (AudioWorkstation workstation : allCases<AudioWorkstation>()) {
        if (!selection.count(workstation)) continue;
        // A comma goes only between entries, so an empty selection gives empty text.
        if (!text.empty()) text += ",";
        text += rawValue(workstation);
    }
    return text;
}

std::string AudioWorkstationsView::toggledText(const std::string& stored, bool selected,
                                               AudioWorkstation workstation) {
    // Because the text is parsed into a set and rebuilt, ticking an already-selected host inserts
    // no duplicate.
    std::set<AudioWorkstation> selection = workstationSelection(stored);
    if (selected)
        selection.insert(workstation);
    else
        selection.erase(workstation);
    return storedText(selection);
}

bool AudioWorkstationsView::isSelected(AudioWorkstation workstation) const {
    // The stored text is read on every call, so no cached copy can go stale.
    return workstationSelection(contentView_.storedAudioWorkstations()).count(workstation) > 0;
}

void AudioWorkstationsView::setSelected(bool selected, AudioWorkstation workstation) {
    contentView_.setStoredAudioWorkstations(
        toggledText(contentView_.storedAudioWorkstations(), selected, workstation));
}

QCheckBox* AudioWorkstationsView::toggle(AudioWorkstation workstation) const {
    auto found = toggles_.find(workstation);
    // Returns nullptr for a value that has no box.
    return found == toggles_.end() ? nullptr : found->second;
}

QWidget* AudioWorkstationsView::buildWorkstationToggles() {
    auto* toggles = new QWidget;
    // The grid takes the width it is given and chooses its columns from it; its current
    // columns must not hold the panel at their width.
    toggles->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // At least one 160-point column always fits.
    toggles->setMinimumWidth(kMinimumColumnWidth);
    grid_ = new QGridLayout(toggles);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setVerticalSpacing(spacing::kWorkstationToggleSpacing);
    // The boxes stay packed at the top left instead of spreading across spare space.
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (AudioWorkstation workstation : allCases<AudioWorkstation>()) {
        auto* box = new QCheckBox(viewparts::text(title(workstation)));
        box->setObjectName(viewparts::text(rawValue(workstation)));
        box->setFont(style::font(TextStyle::body));
        box->setMinimumWidth(kMinimumColumnWidth);
        style::outlineIndicator(box);
        // A click runs setSelected, which writes the store; the store's change signal then brings
        // showSelection back to every box.
        connect(box, &QCheckBox::toggled, this, [this, workstation](bool on) { setSelected(on, workstation); });
        toggles_.emplace(workstation, box);
    }
    arrangeToggles();
    return toggles;
}

void AudioWorkstationsView::arrangeToggles() {
    // The spacing can be negative when no spacing is set, so it is clamped to 0 for the
    // arithmetic.
    const int columnSpacing = std::max(0, grid_->horizontalSpacing());
    // In the constructor the panel has no final size yet; resizeEvent recomputes the columns once
    // it has one.
    const int available = contentsRect().width() - 2 * spacing::kWorkstationsPadding;
    // n columns need n*160 + (n-1)*s points, so n = (available + s) / (160 + s). With 520 points
    // available and a spacing of 6, (526)/(166) gives 3; a narrower panel still gets 1.
    const int fitting = std::max(1, (available + columnSpacing) / (kMinimumColumnWidth + columnSpacing));
    const int columns = std::min<int>(fitting, int(toggles_.size()));
    // columns_ starts at 0, so the first call always arranges; after that, a resize that keeps the
    // count moves no widgets.
    if (columns == columns_) return;
    columns_ = columns;
    int index = 0;
    for (AudioWorkstation workstation : allCases<AudioWorkstation>()) {
        QCheckBox* box = toggles_.at(workstation);
        grid_->removeWidget(box);
        // Boxes fill rows left to right: with 3 columns, index 4 goes to row 1, column 1.
        grid_->addWidget(box, index / columns, index % columns, Qt::AlignLeft);
        ++index;
    }
}

void AudioWorkstationsView::showSelection() {
    for (const auto& [workstation, box] : toggles_) {
        // Showing the stored state is not a user's change: it must not write back.
        QSignalBlocker quiet(box);
        box->setChecked(isSelected(workstation));
    }
}

void AudioWorkstationsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeToggles();
}

void AudioWorkstationsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill is the text colour at 6% opacity, so it shows against both light and dark palettes.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(kBackgroundOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
}

}  // namespace klarvesta
