/*
 * Builds one finding's row in a single pass at construction, from a copy of the finding. A rounded
 * background holds four columns: the checkbox, the category icon, a details column whose lines
 * appear only for the parts the finding has, and a fixed-width trailing column with the size and
 * the buttons. User actions leave through the two callbacks given to the constructor: the checkbox
 * calls setSelected and the context-menu action calls onExclude. showSelected goes the other way,
 * updating the copy and the checkbox without calling back. FolderRowHeights looks children up by
 * the object names set here, so renaming one breaks that measurement.
 */
#include "ui/widgets/dashboard/FolderRow.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/ByteSizeText.h"
#include "ui/widgets/accessibility/AccessibleNames.h"
#include "ui/widgets/sheets/AerialVideoPreview.h"
#include "ui/widgets/controls/CheckBox.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/sheets/SheetPresentation.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"
#include "ui/widgets/controls/ViewParts.h"
#include "ui/widgets/wrapping/WrappedLabel.h"

namespace klarvesta {

namespace {

using style::TextStyle;

// Used only for the size text, whose font trailingColumn replaces right after this styles it.
QLabel* textLabel(const std::string& utf8, TextStyle textStyle, const QColor& color, const char* name) {
    return viewparts::namedLabel(viewparts::text(utf8), textStyle, color, name);
}

// A label that wraps onto as many lines as the row's width needs.
QLabel* wrappedLabel(const std::string& utf8, TextStyle textStyle, const QColor& color, const char* name) {
    // FolderRowHeights reads this label's font back from a sample row (subtitleLabel,
    // restrictionLabel) and predicts its height with wrapping::height, so a change to how this
    // label is built or styled changes what those predictions must match.
    auto* label = new WrappedLabel(viewparts::text(utf8));
    label->setObjectName(name);
    style::styleLabel(label, textStyle, color);
    return label;
}

// A one-line label shortened in the middle when the row is too narrow for it.
ElidedLabel* elidedLabel(const std::string& utf8, const QFont& font, const QColor& color, const char* name) {
    // Unlike the other helpers, this takes a QFont rather than a TextStyle, so the name line can
    // use the headline font and the path line the caption font.
    auto* label = new ElidedLabel(viewparts::text(utf8));
    label->setObjectName(name);
    label->setFont(font);
    style::setTextColor(label, color);
    return label;
}

// Red is handled by the return after the switch, which also gives a colour for any value outside
// the four listed tints.
QColor badgeColor(TierBadge::Tint tint) {
    switch (tint) {
        case TierBadge::Tint::green: return style::color(style::NamedColor::green);
        case TierBadge::Tint::blue: return style::color(style::NamedColor::blue);
        case TierBadge::Tint::orange: return style::color(style::NamedColor::orange);
        case TierBadge::Tint::red: break;
    }
    return style::color(style::NamedColor::red);
}

// The tier badge and the "Root / Sudo" badge share this look; only their text and colour differ.
QLabel* badge(const std::string& text, const QColor& color, const char* name) {
    QLabel* label = style::capsuleLabel(viewparts::text(text), style::systemFont(10, QFont::DemiBold), color, 0.15,
                                        spacing::kBadgeHorizontalPadding, spacing::kBadgeVerticalPadding);
    label->setObjectName(name);
    return label;
}

// A borderless button in the tint colour.
QToolButton* plainButton(const QString& text, const char* name) {
    // Auto-raise keeps the frame hidden until the pointer is over the button. Text beside icon
    // lets "Reveal" show its magnifying glass; "Preview" gets no icon and shows text only.
    auto* button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(style::font(TextStyle::caption));
    button->setCursor(Qt::PointingHandCursor);
    style::setTextColor(button, style::tint());
    return button;
}

// The category icon: the symbol on a 36-point circle of the category colour.
class CategoryIcon : public QWidget {
public:
    // The colour is resolved once, and the 16-point glyph is rendered in it here, so painting only
    // draws. The fixed 36 × 36 size must equal FolderRow::kIconSide, which FolderRowHeights uses
    // instead of measuring this widget.
    explicit CategoryIcon(CleanupCategory category) : color_(style::color(color(category))) {
        setObjectName("categoryIcon");
        setFixedSize(36, 36);
        glyph_ = symbols::pixmap(icon(category), color_, 16);
    }

protected:
    // The circle is the category colour at 15% opacity, with the glyph in the full colour on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style::drawnColor(this, style::withOpacity(color_, 0.15)));
        painter.drawEllipse(rect());
        // Centred by its size in points: the pixmap has more pixels than that on a dense screen.
        const QPixmap glyph = style::drawnPixmap(this, glyph_);
        const QSizeF glyphSize = glyph_.deviceIndependentSize();
        // For example, a 16 × 16-point glyph in the 36-point circle is drawn at (10, 10), whatever
        // its pixel size.
        painter.drawPixmap(QPointF((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2), glyph);
    }

private:
    QColor color_;
    QPixmap glyph_;
};

}  // namespace

FolderRow::FolderRow(const FolderItem& item, std::function<void(bool)> setSelected, std::function<void()> onExclude,
                     std::set<AudioWorkstation> audioWorkstations, QWidget* parent)
    : QWidget(parent),
      item_(item),
      setSelected_(std::move(setSelected)),
      onExclude_(std::move(onExclude)),
      audioWorkstations_(std::move(audioWorkstations)) {
    setObjectName("folderRow");
    // The background is filled in with the four columns and then placed into a margin-free outer
    // layout, so the rounded fill covers the whole row.
    auto* background = new style::RoundedBackground(style::withOpacity(style::controlBackground(), 0.6), 10, this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* row = new QHBoxLayout(background);
    row->setContentsMargins(spacing::kRowHorizontalPadding, spacing::kRowVerticalPadding, spacing::kRowHorizontalPadding,
                            spacing::kRowVerticalPadding);
    row->setSpacing(spacing::kRowColumnSpacing);
    row->addWidget(checkbox(), 0, Qt::AlignVCenter);
    row->addWidget(iconView(), 0, Qt::AlignVCenter);
    // Only the details column stretches (factor 1). The checkbox and icon keep their size hints
    // and the trailing column has a fixed width, which is what lets FolderRowHeights take the
    // details width as the row width minus otherColumnsWidth_.
    row->addWidget(details(), 1, Qt::AlignVCenter);
    row->addWidget(trailingColumn(), 0, Qt::AlignVCenter);
    addContextMenu();
}

// Keeps the box in checkbox_ for showSelected. A finding with a removal restriction gets a
// disabled box that still shows item_.isSelected. The checked state is set before the toggled
// handler is connected, so building a row never calls setSelected.
QWidget* FolderRow::checkbox() {
    auto* box = new style::CheckBox;
    checkbox_ = box;
    box->setObjectName("selectCheckbox");
    box->setAccessibleName(accessibility::actionName(accessibility::kSelect, viewparts::text(item_.name)));
    box->setChecked(item_.isSelected);
    box->setEnabled(!item_.removalRestriction.has_value());
    connect(box, &QCheckBox::toggled, this, [this](bool checked) {
        if (setSelected_) setSelected_(checked);
    });
    return box;
}

QWidget* FolderRow::iconView() { return new CategoryIcon(item_.category); }

// The stretch at the end keeps both badges right beside the name. The sudo badge appears only when
// requiresSudo is set. FolderRowHeights measures this row once from a sample that has it, so its
// height allows for both badges.
QWidget* FolderRow::titleRow() {
    auto* row = new QWidget;
    row->setObjectName("titleRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing::kRowTitleSpacing);
    layout->addWidget(elidedLabel(item_.name, style::font(TextStyle::headline), style::primaryText(), "nameLabel"));
    const TierBadge tier = tierBadge(item_.safetyTier);
    layout->addWidget(badge(tier.text, badgeColor(tier.tint), "tierBadge"));
    if (item_.requiresSudo) layout->addWidget(badge("Root / Sudo", badgeColor(TierBadge::Tint::red), "sudoBadge"));
    layout->addStretch(1);
    return row;
}

// The path can be selected by mouse or keyboard for copying. It takes all width left after the
// folder symbol and is shortened only when that is not enough.
QWidget* FolderRow::pathLine() {
    auto* row = new QWidget;
    row->setObjectName("pathLine");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing::kRowSymbolSpacing);
    layout->addWidget(symbols::symbolLabel("folder", style::tertiaryText(), 10));
    ElidedLabel* path = elidedLabel(item_.path, style::font(TextStyle::caption), style::tertiaryText(), "pathLabel");
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(path, 1);
    return row;
}

// Lines are added in a fixed order: the title; the installation line and host note for a plug-in;
// the subtitle if non-empty; the restriction if present; the path. FolderRowHeights::detailsHeight
// adds the same lines under the same conditions, so adding, dropping or changing the text of a
// line here needs the same change there.
QWidget* FolderRow::details() {
    auto* column = new QWidget;
    column->setObjectName("details");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing::kRowDetailsSpacing);
    layout->addWidget(titleRow());
    if (item_.audioPlugin) {
        layout->addWidget(wrappedLabel(pluginInstallationLine(*item_.audioPlugin), TextStyle::caption,
                                       style::secondaryText(), "pluginLine"));
        // The note depends on the host set given to the constructor. FolderRowHeights::height
        // computes the slot from the set passed to it, and the two only agree when both get the
        // same set.
        layout->addWidget(wrappedLabel(item_.audioPlugin->workstationNote(audioWorkstations_), TextStyle::caption,
                                       style::secondaryText(), "hostNote"));
    }
    if (!item_.subtitle.empty())
        layout->addWidget(wrappedLabel(item_.subtitle, TextStyle::subheadline, style::secondaryText(), "subtitleLabel"));
    // The lock is aligned to the top so it stays beside the first line when the text wraps.
    // FolderRowHeights counts this line as the larger of the lock's height and the text's height
    // at the width left after the lock and its spacing.
    if (item_.removalRestriction) {
        const QColor orange = style::color(style::NamedColor::orange);
        auto* restriction = new QWidget;
        restriction->setObjectName("restriction");
        auto* line = new QHBoxLayout(restriction);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(spacing::kRowSymbolSpacing);
        QLabel* lock = symbols::symbolLabel("lock.fill", orange, 10);
        lock->setObjectName("lockSymbol");
        line->addWidget(lock, 0, Qt::AlignTop);
        line->addWidget(wrappedLabel(*item_.removalRestriction, TextStyle::caption, orange, "restrictionLabel"), 1);
        layout->addWidget(restriction);
    }
    layout->addWidget(pathLine());
    return column;
}

QWidget* FolderRow::trailingColumn() {
    auto* column = new QWidget;
    column->setObjectName("trailingColumn");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing::kRowTrailingSpacing);
    QLabel* size = textLabel(formatByteCount(item_.size), TextStyle::body, style::primaryText(), "sizeLabel");
    size->setFont(style::systemFont(14, QFont::Bold, true));
    layout->addWidget(size, 0, Qt::AlignRight);
    // Only aerial wallpapers get "Preview", which is why FolderRowHeights keeps a separate
    // trailing height for that category.
    if (item_.category == CleanupCategory::aerialWallpapers) {
        QToolButton* preview = plainButton("Preview", "previewButton");
        preview->setAccessibleName(accessibility::actionName(preview->text(), viewparts::text(item_.name)));
        connect(preview, &QToolButton::clicked, this, &FolderRow::showPreview);
        layout->addWidget(preview, 0, Qt::AlignRight);
    }
    QToolButton* reveal = plainButton("Reveal", "revealButton");
    reveal->setAccessibleName(accessibility::actionName(reveal->text(), viewparts::text(item_.name)));
    reveal->setIcon(symbols::icon("magnifyingglass", style::tint(), 12));
    connect(reveal, &QToolButton::clicked, this, &FolderRow::revealInFinder);
    layout->addWidget(reveal, 0, Qt::AlignRight);
    // One width for every row, so that the details of all rows line up and get the same width.
    const QFontMetrics sizeMetrics(size->font());
    // The width comes only from the bold size font and the "Reveal" hint, never from this
    // finding's own size, so every row gets the same value. setFixedWidth also sets minimumWidth,
    // which is what FolderRowHeights reads back for this column.
    int width = reveal->sizeHint().width();
    for (const char* widest : kWidestSizes) width = std::max(width, sizeMetrics.horizontalAdvance(widest));
    column->setFixedWidth(width);
    return column;
}

// The action is parented to the row, so it is deleted with the row. With ActionsContextMenu,
// right-clicking the row shows the widget's actions as its menu. onExclude_ can be empty, as it is
// for FolderRowHeights' sample rows, hence the check before calling it.
void FolderRow::addContextMenu() {
    auto* exclude = new QAction(kExcludeTitle, this);
    exclude->setObjectName("excludeAction");
    connect(exclude, &QAction::triggered, this, [this] {
        if (onExclude_) onExclude_();
    });
    addAction(exclude);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Needs the checkbox built by the constructor. The blocker suppresses toggled for this scope, so
// the change is not written back through setSelected_. item_ is updated too, so item() reports the
// state shown.
void FolderRow::showSelected(bool selected) {
    item_.isSelected = selected;
    const QSignalBlocker quiet(checkbox_);
    checkbox_->setChecked(selected);
}

// The flag is set before the sheet opens and cleared when it finishes. The handler is tied to
// `this`, so it is dropped if the row is deleted first, while the sheet, parented to the window,
// lives on. WA_DeleteOnClose frees the sheet once it is closed.
void FolderRow::showPreview() {
    showingAerialPreview_ = true;
    // The sheet belongs to the window, so that a redraw of the dashboard does not close it.
    auto* sheet = new AerialVideoPreview(item_, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { showingAerialPreview_ = false; });
    presentSheet(sheet);
}

// Passes the finding's stored path as it is; the "Reveal" button leads here.
void FolderRow::revealInFinder() { desktopActions().reveal(item_.path); }

}  // namespace klarvesta
