#pragma once
// How tall a finding row is at a given width, without building the row: the fixed parts are
// measured once on sample rows, the wrapped texts follow the wrapping rule of WrappedLabel,
// which draws them. The dashboard sizes thousands of rows this way and builds only those on
// screen.
#include <QFont>
#include <set>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"

class QWidget;

namespace klarvesta {

class FolderRowHeights {
public:
    // Measures sample rows drawn like the children of `context` (font and style).
    explicit FolderRowHeights(QWidget* context);

    // The height of the row of `item` (with the host note for `hosts`) at `rowWidth`.
    int height(const FolderItem& item, const std::set<AudioWorkstation>& hosts, int rowWidth) const;

private:
    int detailsHeight(const FolderItem& item, const std::set<AudioWorkstation>& hosts, int width) const;

    int leadingHeight_ = 0;      // the check box and the icon
    int trailingHeight_ = 0;     // size and "Reveal"
    int aerialTrailingHeight_ = 0;  // size, "Preview" and "Reveal"
    int otherColumnsWidth_ = 0;  // everything across the row but the details
    int titleRowHeight_ = 0;
    int pathLineHeight_ = 0;
    int lockWidth_ = 0;
    int lockHeight_ = 0;
    QFont subtitleFont_;
    QFont captionFont_;
};

}  // namespace klarvesta
