/*
 * Builds a window-modal confirmation dialog for removing a list of FolderItems. It shows a summary
 * of their count and total size, a scrollable list of the findings followed by warnings, an
 * acknowledgment box when the items contain distribution artifacts, a choice between the Trash and
 * permanent deletion, and Cancel and confirm buttons. The chosen method and the acknowledgment
 * live in method_ and acknowledgedArtifacts_. setMethod and setAcknowledgedArtifacts update them,
 * mirror them onto the controls and call refresh, which recomputes the note and the confirm
 * button's text, tint, default and enabled state. confirm passes both values to onConfirm_ and
 * does not close the dialog.
 */
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "model/ByteSizeText.h"
#include "model/CleanupConfirmation.h"
#include "ui/widgets/controls/Divider.h"
#include "ui/widgets/controls/GrowingScrollArea.h"
#include "ui/widgets/style/Indicators.h"
#include "ui/widgets/controls/LabelledRadioButton.h"
#include "ui/widgets/controls/LazyColumn.h"
#include "ui/widgets/controls/ProminentButton.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"
#include "ui/widgets/wrapping/WrappedText.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kTitle = "Remove Selected Items?";
const char* const kWarningsHeader = "Before you remove these files";
const char* const kAcknowledgment = "I understand these files may be needed later.";
const char* const kAcknowledgmentIdentifier = "artifactAcknowledgment";
const char* const kMethodTitle = "Removal method";
const char* const kMoveToTrash = "Move to Trash";
const char* const kDeletePermanently = "Delete Permanently";
const char* const kCancel = "Cancel";
const char* const kTrashNote =
    "You can restore files from Trash. Space is reclaimed when you empty Trash. If moving an item fails, it "
    "will be left untouched.";
const char* const kPermanentNote = "Files are removed immediately. This cannot be undone.";
const char* const kBullet = "\u2022 ";

constexpr int kWidth = 580;
constexpr int kListMaximumHeight = 400;

// How tall a label of `font` sets each line of wrapped text.
int labelLineHeight(const QFont& font) {
    // Wrapping a single "X" in a large box measures one line the way a word-wrapping label sets
    // it.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, "X").height();
}

// The height of a finding's row before it is built: its name and path wrapped at `width`,
// each line as tall as the row's labels set it (the column measures a built row again).
int findingRowHeight(const FolderItem& item, int width, int nameLine, int pathLine) {
    const auto lineCount = [width](const std::string& text, TextStyle textStyle) {
        return int(wrapping::lines(viewparts::text(text), style::font(textStyle), width).size());
    };
    // A name wrapped to 2 lines of 20, a spacing of 4 and a path of 1 line of 14 give 2*20 + 4 +
    // 14 = 58.
    return lineCount(item.name, TextStyle::headline) * nameLine + spacing::kLineSpacing +
           lineCount(item.path, TextStyle::caption) * pathLine;
}

// How far below the top of `option` its label's text starts, as its style lays the label out:
// what a title beside the option is moved down by, so that both share a baseline.
int labelTextTop(QRadioButton* option) {
    QStyleOptionButton layout;
    layout.initFrom(option);
    layout.rect = QRect(QPoint(), option->sizeHint());
    layout.text = option->text();
    const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &layout, option);
    // The font's height is centred within the contents rectangle: a top of 2, a height of 20 and a
    // font height of 16 give 2 + (20 - 16)/2 = 4.
    return contents.top() + (contents.height() - QFontMetrics(option->font()).height()) / 2;
}

QFrame* divider() {
    auto* line = new Divider;
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

CleanupConfirmationSheet::CleanupConfirmationSheet(CleanupConfirmationInput input, QWidget* parent)
    : QDialog(parent), items_(std::move(input.items)), onConfirm_(std::move(input.onConfirm)) {
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = viewparts::titledColumn(this, kTitle, kWidth, spacing::kSheetSpacing);
    QLabel* summary = viewparts::label(viewparts::text(summaryText(items_)), TextStyle::body, true);
    summary->setObjectName("summary");
    viewparts::setSecondary(summary);
    column->addWidget(summary);
    column->addWidget(buildFindingList());
    column->addLayout(buildButtonRow());
    // Run once so the note and the confirm button match the initial method before the sheet shows.
    refresh();
}

std::string CleanupConfirmationSheet::summaryText(const std::vector<FolderItem>& items) {
    std::int64_t bytes = 0;
    // The sizes are summed in 64 bits, so many large items cannot overflow an int.
    for (const auto& item : items) bytes += item.size;
    return std::to_string(items.size()) + " item(s) \u00B7 " + formatByteCount(bytes) + " estimated";
}

QWidget* CleanupConfirmationSheet::buildFindingList() {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setSpacing(spacing::kFindingListSpacing);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildFindingRows());
    column->addWidget(divider());
    column->addWidget(buildWarnings());
    // Without artifacts no box is created; setAcknowledgedArtifacts allows for that.
    if (containsDistributionArtifacts(items_)) {
        acknowledgment_ = new QCheckBox(kAcknowledgment);
        acknowledgment_->setObjectName(kAcknowledgmentIdentifier);
        acknowledgment_->setFont(style::font(TextStyle::body));
        acknowledgment_->setAccessibleName(kAcknowledgment);
        style::outlineIndicator(acknowledgment_);
        // A toggle reaches setAcknowledgedArtifacts, whose setChecked call then sees an unchanged
        // state and emits nothing more.
        connect(acknowledgment_, &QCheckBox::toggled, this, &CleanupConfirmationSheet::setAcknowledgedArtifacts);
        column->addWidget(acknowledgment_);
    }
    column->addWidget(buildMethodPicker());
    // The text is left empty here; refresh fills it.
    methodNote_ = viewparts::label({}, TextStyle::body, true);
    methodNote_->setObjectName("methodNote");
    column->addWidget(methodNote_);
    column->addStretch();

    // As tall as the list, the warnings and the method choice, up to its maximum; the sheet
    // takes it shorter only where its window leaves less room.
    auto* scroll = new GrowingScrollArea(kListMaximumHeight);
    scroll->setObjectName("findingList");
    // Named by what it lists, for the screen reader that reaches it first in the sheet.
    scroll->setAccessibleName(viewparts::text(summaryText(items_)));
    scroll->setFrameShape(QFrame::NoFrame);
    style::showScrollIndicators(scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->ringWhenFocused();  // a Tab stop: the arrow keys scroll it
    return scroll;
}

// Only the rows on screen exist as widgets, so that a selection of thousands of findings opens
// as fast as a short one.
QWidget* CleanupConfirmationSheet::buildFindingRows() {
    const int nameLine = labelLineHeight(style::font(TextStyle::headline));
    const int pathLine = labelLineHeight(style::font(TextStyle::caption));
    // A row's height is estimated from its index without building the row; the two line heights
    // are measured once, not once per row.
    auto height = [this, nameLine, pathLine](int index, int width) {
        return findingRowHeight(items_[index], width, nameLine, pathLine);
    };
    // A row is built only when it comes into view.
    auto make = [this](int index) { return buildFindingRow(items_[index]); };
    return new LazyColumn(static_cast<int>(items_.size()), spacing::kFindingListSpacing, height, make);
}

QWidget* CleanupConfirmationSheet::buildFindingRow(const FolderItem& item) {
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setSpacing(spacing::kLineSpacing);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(viewparts::label(viewparts::text(item.name), TextStyle::headline, true));
    lines->addWidget(viewparts::selectableLabel(viewparts::text(item.path), TextStyle::caption));
    return row;
}

QWidget* CleanupConfirmationSheet::buildWarnings() {
    auto* block = new QWidget;
    block->setObjectName("warnings");
    auto* column = new QVBoxLayout(block);
    column->setSpacing(spacing::kWarningSpacing);
    column->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout* header =
        viewparts::symbolLabel("exclamationmark.triangle", kWarningsHeader, TextStyle::headline);
    header->addStretch();
    column->addLayout(header);

    for (const auto& warning : cleanupWarnings(items_))
        column->addWidget(viewparts::label(kBullet + viewparts::text(warning), TextStyle::callout, true));
    return block;
}

QWidget* CleanupConfirmationSheet::buildMethodPicker() {
    auto* picker = new QWidget;
    auto* row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* title = viewparts::label(kMethodTitle, TextStyle::body);
    row->addWidget(title, 0, Qt::AlignTop);
    auto* options = new QVBoxLayout;
    trashOption_ = new LabelledRadioButton(kMoveToTrash, title);
    trashOption_->setObjectName("trashOption");
    permanentOption_ = new LabelledRadioButton(kDeletePermanently, title);
    permanentOption_->setObjectName("permanentOption");
    for (QRadioButton* option : {trashOption_, permanentOption_}) {
        option->setFont(style::font(TextStyle::body));
        style::outlineIndicator(option);
    }
    // Parented to the picker, the group is deleted with it and makes the two options exclusive.
    auto* group = new QButtonGroup(picker);
    group->addButton(trashOption_);
    group->addButton(permanentOption_);
    // Checked before the toggled connections exist, so this calls no setMethod; the constructor's
    // refresh shows method_.
    trashOption_->setChecked(true);
    // The title sits on the first option's baseline (same font, so the same ascent).
    title->setContentsMargins(0, labelTextTop(trashOption_), 0, 0);
    options->addWidget(trashOption_);
    options->addWidget(permanentOption_);
    row->addLayout(options);
    row->addStretch();
    // Each option acts only when it turns on, so the other option turning off does not call
    // setMethod a second time.
    connect(trashOption_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMethod(RemovalMethod::trash);
    });
    connect(permanentOption_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMethod(RemovalMethod::permanent);
    });
    return picker;
}

QLayout* CleanupConfirmationSheet::buildButtonRow() {
    auto* row = new QHBoxLayout;
    auto* cancelButton = new QPushButton(kCancel);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setFont(style::font(TextStyle::body));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &CleanupConfirmationSheet::cancel);
    // The button starts without text; refresh sets the text, the tint and the default state.
    confirmButton_ = new style::ProminentButton({}, style::tint());
    confirmButton_->setObjectName("confirmButton");
    confirmButton_->setFont(style::font(TextStyle::body));
    confirmButton_->setAutoDefault(false);
    connect(confirmButton_, &QPushButton::clicked, this, &CleanupConfirmationSheet::confirm);
    row->addWidget(cancelButton);
    row->addStretch();
    row->addWidget(confirmButton_);
    return row;
}

void CleanupConfirmationSheet::setMethod(RemovalMethod method) {
    // setChecked below emits toggled, which calls setMethod again; this early return ends that
    // second call.
    if (method_ == method) return;
    method_ = method;
    (method == RemovalMethod::trash ? trashOption_ : permanentOption_)->setChecked(true);
    refresh();
}

void CleanupConfirmationSheet::setAcknowledgedArtifacts(bool acknowledged) {
    if (acknowledgedArtifacts_ == acknowledged) return;
    acknowledgedArtifacts_ = acknowledged;
    // The same early return stops the box's toggled signal from looping back through here.
    if (acknowledgment_) acknowledgment_->setChecked(acknowledged);
    refresh();
}

void CleanupConfirmationSheet::refresh() {
    const bool trash = method_ == RemovalMethod::trash;
    methodNote_->setText(trash ? kTrashNote : kPermanentNote);
    // The permanent note is shown in red; the Trash note uses secondary text.
    style::setTextColor(methodNote_, trash ? style::secondaryText() : style::color(style::NamedColor::red));
    confirmButton_->setText(trash ? kMoveToTrash : kDeletePermanently);
    // Return confirms only a move to the trash; a permanent deletion needs a click.
    confirmButton_->setDefault(trash);
    confirmButton_->setTint(trash ? palette().color(QPalette::Highlight) : style::color(style::NamedColor::red));
    // The enabled state depends only on the items and the acknowledgment, not on the method.
    confirmButton_->setEnabled(isCleanupConfirmable(items_, acknowledgedArtifacts_));
}

void CleanupConfirmationSheet::confirm() {
    // Checked again, so an unconfirmable state never reaches onConfirm_.
    if (!isCleanupConfirmable(items_, acknowledgedArtifacts_)) return;
    // With no callback set, a confirm does nothing, and the sheet stays open in either case.
    if (onConfirm_) onConfirm_(method_, acknowledgedArtifacts_);
}

// Escape also ends in reject through QDialog.
void CleanupConfirmationSheet::cancel() { reject(); }

}  // namespace klarvesta
