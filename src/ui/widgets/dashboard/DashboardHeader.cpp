/*
 * Builds the header card once, then only updates its texts. The constructor lays out a rounded,
 * shadowed card holding the title row, the usage bar and the legend, and keeps pointers to the
 * labels and widgets that change. setFigures is the only way figures reach the card. It formats
 * each byte count and passes the bar its fractions and an accessible description from the
 * DashboardValues helpers. It also hides the selected capsule and the Selected legend entry while
 * nothing is selected. The value labels start empty, so the card shows no numbers until setFigures
 * runs.
 */
#include "ui/widgets/dashboard/DashboardHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "model/ByteSizeText.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta {

namespace {

using style::NamedColor;
using style::TextStyle;

// One place turns a byte count into the shared size text, so every figure in the card is formatted
// alike.
QString byteText(std::int64_t bytes) { return QString::fromStdString(formatByteCount(bytes)); }

// A small filled circle of the legend.
QLabel* dot(const QColor& color) {
    // The circle is drawn antialiased into a transparent 8 by 8 pixmap, so the label shows only
    // the circle on any background.
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(0, 0, 8, 8);
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

// Constructing the layout with `owner` installs it on that widget, so callers only add items to
// it. Zero margins let nested rows line up with their parents.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

DashboardHeader::DashboardHeader(QWidget* parent) : QWidget(parent) {
    setObjectName("headerCard");
    // The rounded card is a child that fills this widget through a zero-margin row, so this
    // widget's size follows the card's own layout.
    auto* card = new style::RoundedBackground(style::controlBackground(), 14, this);
    card->setShadow(0.04, 6, 2);
    row(this, 0)->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(spacing::kCardPadding, spacing::kCardPadding, spacing::kCardPadding, spacing::kCardPadding);
    column->setSpacing(spacing::kHeaderCardSpacing);
    column->addWidget(titleRow());
    // The constructor assigns bar_ here, and titleRow and legend assign the label members.
    // setFigures writes to all of them, so it depends on the constructor having run first.
    bar_ = new UsageBar;
    column->addWidget(bar_);
    column->addWidget(legend());
}

QWidget* DashboardHeader::titleRow() {
    auto* titleRow = new QWidget;
    QHBoxLayout* layout = row(titleRow, spacing::kHeaderTitleRowSpacing);
    auto* titleBlock = new QWidget;
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(spacing::kLineSpacing);
    auto* volume = new QLabel("Macintosh HD");
    volume->setObjectName("volumeTitle");
    style::styleLabel(volume, TextStyle::headline, style::primaryText());
    capacity_ = new QLabel;
    capacity_->setObjectName("capacityLabel");
    style::styleLabel(capacity_, TextStyle::caption, style::secondaryText());
    titles->addWidget(volume);
    titles->addWidget(capacity_);
    layout->addWidget(titleBlock);
    layout->addStretch(1);

    const QColor green = style::color(NamedColor::green);
    // The kCapsule radius gives a pill shape. Its background is the same green as the text and
    // icon, at 12% opacity.
    capsule_ = new style::RoundedBackground(style::withOpacity(green, 0.12), style::RoundedBackground::kCapsule);
    capsule_->setObjectName("selectedCapsule");
    QHBoxLayout* capsuleRow = row(capsule_, spacing::kCapsuleSpacing);
    capsuleRow->setContentsMargins(spacing::kCapsuleHorizontalPadding, spacing::kCapsuleVerticalPadding,
                                   spacing::kCapsuleHorizontalPadding, spacing::kCapsuleVerticalPadding);
    capsuleRow->addWidget(symbols::symbolLabel("arrow.down.circle.fill", green, 14));
    capsuleText_ = new QLabel;
    capsuleText_->setObjectName("capsuleText");
    capsuleText_->setFont(style::systemFont(14, QFont::Bold, true));
    style::setTextColor(capsuleText_, green);
    capsuleRow->addWidget(capsuleText_);
    layout->addWidget(capsule_);
    return titleRow;
}

// The new value label is written through `sizeLabel`, so the caller's member points at it. The
// label's name is derived from the item's name: "usedLegend" gives "usedLegendSize".
QWidget* DashboardHeader::legendItem(const char* label, const QColor& color, QLabel*& sizeLabel, const char* name) {
    auto* item = new QWidget;
    item->setObjectName(name);
    QHBoxLayout* layout = row(item, spacing::kLegendItemSpacing);
    layout->addWidget(dot(color));
    auto* text = new QLabel(label);
    style::styleLabel(text, TextStyle::caption, style::secondaryText());
    layout->addWidget(text);
    sizeLabel = new QLabel;
    sizeLabel->setObjectName(QStringLiteral("%1Size").arg(name));
    sizeLabel->setFont(style::font(TextStyle::caption, QFont::Bold));
    layout->addWidget(sizeLabel);
    return item;
}

QWidget* DashboardHeader::legend() {
    auto* legend = new QWidget;
    QHBoxLayout* layout = row(legend, spacing::kLegendSpacing);
    layout->addWidget(legendItem("Used", style::color(NamedColor::blue), usedSize_, "usedLegend"));
    // Only the Selected item is kept as a member, because setFigures hides it when nothing is
    // selected; Used and Free always stay visible.
    selectedItem_ = legendItem("Selected", style::color(NamedColor::green), selectedSize_, "selectedLegend");
    layout->addWidget(selectedItem_);
    layout->addWidget(legendItem("Free", style::withOpacity(style::secondaryText(), 0.5), freeSize_, "freeLegend"));
    layout->addStretch(1);
    return legend;
}

void DashboardHeader::setFigures(const DiskSpaceInfo& info, std::int64_t selectedBytes) {
    // Any positive count is a selection. Zero or a negative value hides the capsule and the
    // Selected legend entry, though their texts are still updated.
    const bool anythingSelected = selectedBytes >= 1;
    capacity_->setText("Total Capacity: " + byteText(info.totalBytes));
    capsuleText_->setText(byteText(selectedBytes) + " Selected");
    // The bar's fractions and its accessible name come from the same inputs, so what is drawn and
    // what is read out agree.
    bar_->setFractions(usageBarFractions(info, selectedBytes));
    bar_->setAccessibleName(QString::fromStdString(usageBarDescription(info, selectedBytes)));
    usedSize_->setText(byteText(usedBytes(info)));
    selectedSize_->setText(byteText(selectedBytes));
    freeSize_->setText(byteText(info.freeBytes));
    // Shown after their texts changed, so that they are laid out for the texts they show.
    capsule_->setVisible(anythingSelected);
    selectedItem_->setVisible(anythingSelected);
}

}  // namespace klarvesta
