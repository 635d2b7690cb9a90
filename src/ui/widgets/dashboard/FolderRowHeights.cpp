/*
 * Gives a finding row's height without building that row. The constructor builds two hidden sample
 * rows, one for a safe-cache finding and one for an aerial wallpaper, and reads their children's
 * size hints and fonts by object name. The samples are deleted when it returns. height() then adds
 * up a row from those fixed figures plus the wrapped height of each optional text, at the width
 * the details column would have.
 */
#include "ui/widgets/dashboard/FolderRowHeights.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <memory>

#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/controls/ViewParts.h"
#include "ui/widgets/wrapping/WrappedText.h"

namespace klarvesta {

namespace {

// A finding with every optional line, each one line long.
FolderItem sampleItem(CleanupCategory category) {
    // Every optional part must be set: without a subtitle or restriction, findChild finds no
    // subtitleLabel, restrictionLabel or lockSymbol, and the constructor would dereference
    // nullptr. There is no plug-in here, so the plug-in lines are sized with the caption font
    // taken from the restriction label.
    FolderItem item;
    item.name = "Sample";
    item.path = "/sample";
    item.category = category;
    item.requiresSudo = true;
    item.subtitle = "Sample";
    item.removalRestriction = "Sample";
    return item;
}

// The named child must exist in `row`, or this dereferences nullptr.
int hintHeight(const QWidget* row, const char* part) { return row->findChild<QWidget*>(part)->sizeHint().height(); }

}  // namespace

FolderRowHeights::FolderRowHeights(QWidget* context) {
    // The samples get empty callbacks and hosts. Being parented to `context`, they are polished
    // with its font and style, and they stay hidden so they never show.
    std::unique_ptr<FolderRow> row(new FolderRow(sampleItem(CleanupCategory::safeCaches), {}, {}, {}, context));
    std::unique_ptr<FolderRow> aerial(new FolderRow(sampleItem(CleanupCategory::aerialWallpapers), {}, {}, {}, context));
    row->hide();
    aerial->hide();
    row->ensurePolished();
    aerial->ensurePolished();
    const QSize checkbox = row->findChild<QCheckBox*>("selectCheckbox")->sizeHint();
    const QWidget* trailing = row->findChild<QWidget*>("trailingColumn");
    // The taller of the checkbox and the icon; for example, an 18-point-high box gives 36.
    leadingHeight_ = std::max(checkbox.height(), FolderRow::kIconSide);
    trailingHeight_ = trailing->sizeHint().height();
    aerialTrailingHeight_ = hintHeight(aerial.get(), "trailingColumn");
    // Two side paddings, the checkbox, the icon, the trailing column's fixed width, and the three
    // spacings between the four columns.
    otherColumnsWidth_ = 2 * spacing::kRowHorizontalPadding + checkbox.width() + FolderRow::kIconSide +
                         trailing->minimumWidth() + 3 * spacing::kRowColumnSpacing;
    titleRowHeight_ = hintHeight(row.get(), "titleRow");
    pathLineHeight_ = hintHeight(row.get(), "pathLine");
    const QSize lock = row->findChild<QWidget*>("lockSymbol")->sizeHint();
    lockWidth_ = lock.width();
    lockHeight_ = lock.height();
    subtitleFont_ = row->findChild<QLabel*>("subtitleLabel")->font();
    captionFont_ = row->findChild<QLabel*>("restrictionLabel")->font();
}

int FolderRowHeights::height(const FolderItem& item, const std::set<AudioWorkstation>& hosts, int rowWidth) const {
    // For example, with vertical padding 10, leading 36, trailing 40 and details 58, the row is 20
    // + 58 = 78.
    const int trailing = item.category == CleanupCategory::aerialWallpapers ? aerialTrailingHeight_ : trailingHeight_;
    const int details = detailsHeight(item, hosts, rowWidth - otherColumnsWidth_);
    return 2 * spacing::kRowVerticalPadding + std::max({leadingHeight_, trailing, details});
}

int FolderRowHeights::detailsHeight(const FolderItem& item, const std::set<AudioWorkstation>& hosts, int width) const {
    // The title and path are always present, with one spacing between them. Each further line adds
    // one spacing plus its own height, as the row's vertical layout does.
    int height = titleRowHeight_ + spacing::kRowDetailsSpacing + pathLineHeight_;
    auto addLine = [&height](int lineHeight) { height += spacing::kRowDetailsSpacing + lineHeight; };
    if (item.audioPlugin) {
        addLine(wrapping::height(viewparts::text(pluginInstallationLine(*item.audioPlugin)), captionFont_, width));
        addLine(wrapping::height(viewparts::text(item.audioPlugin->workstationNote(hosts)), captionFont_, width));
    }
    if (!item.subtitle.empty()) addLine(wrapping::height(viewparts::text(item.subtitle), subtitleFont_, width));
    if (item.removalRestriction) {
        const int textWidth = width - lockWidth_ - spacing::kRowSymbolSpacing;
        addLine(std::max(lockHeight_, wrapping::height(viewparts::text(*item.removalRestriction), captionFont_, textWidth)));
    }
    return height;
}

}  // namespace klarvesta
