/*
 * Builds the bottom bar's widgets once, then redraws all of them from the ContentView in refresh.
 * Refresh runs at construction, on each of six model signals, and from setCloseHeld. The
 * constructor lays out, from left to right, the status indicator, the selection summary, Rescan
 * and the clean button. The builder methods store the widget pointers that refresh reads, so they
 * must run before the first refresh. The buttons only forward clicks to the model (rescan,
 * requestCleanup). Whether they are enabled follows the model's scanning and cleaning flags and
 * the selected byte count.
 */
#include "ui/widgets/app/BottomBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "model/ByteSizeText.h"
#include "ui/ContentView.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/controls/ProminentButton.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta {

namespace {

using style::NamedColor;
using style::TextStyle;

// The progress bar's range is 0 to 1000, so a cleanup progress fraction of 0.375 shows as 375.
constexpr int kProgressSteps = 1000;
// Shown in place of the status message while a close is held and the model is scanning or
// cleaning.
constexpr const char* kCloseHeld = "The window stays open until the cleanup and rescan finish.";

// A small indeterminate spinner: an arc that turns while the widget is shown.
class BusySpinner : public QWidget {
public:
    BusySpinner() {
        setObjectName("busySpinner");
        setFixedSize(16, 16);
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Each 50 ms tick turns the arc 30 degrees, wrapping at 360, so one full turn takes 12
            // ticks, or 600 ms.
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is shown, so a hidden spinner schedules no repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(style::secondaryText(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree. Negating angle_ moves the start clockwise
        // as it grows. The arc covers 270 of 360 degrees, inside a 2-pixel inset of the 16-pixel
        // box.
        painter.drawArc(QRectF(2, 2, 12, 12), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// A zero-margin vertical layout installed on owner, which then owns it.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

BottomBar::BottomBar(ContentView& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("bottomBar");
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, style::windowBackground());
    setPalette(background);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(spacing::kBarHorizontalMargin, spacing::kBarVerticalMargin, spacing::kBarHorizontalMargin,
                            spacing::kBarVerticalMargin);
    row->setSpacing(spacing::kBarSpacing);
    // The status line takes the free width, pushing everything after it to the right edge.
    row->addWidget(statusIndicator(), 1, Qt::AlignVCenter);
    row->addWidget(selectionSummary(), 0, Qt::AlignVCenter);
    rescan_ = new QPushButton(symbols::icon("arrow.clockwise", style::primaryText(), 14), "Rescan");
    rescan_->setObjectName("rescanButton");
    rescan_->setFont(style::font(TextStyle::body));
    connect(rescan_, &QPushButton::clicked, this, [this] { model_.rescan(); });
    row->addWidget(rescan_, 0, Qt::AlignVCenter);
    row->addWidget(cleanButton(), 0, Qt::AlignVCenter);

    // Any change in scanning, cleaning, status, current item, progress or items redraws the whole
    // bar. Refresh rereads every value, so the order in which these signals arrive does not
    // matter.
    for (auto signal : {&ContentView::isScanningChanged, &ContentView::isCleaningChanged,
                        &ContentView::statusMessageChanged, &ContentView::currentlyCleaningNameChanged,
                        &ContentView::cleanupProgressChanged, &ContentView::itemsChanged})
        connect(&model_, signal, this, &BottomBar::refresh);
    // The first refresh sets visibility, texts and enabled states before any model signal arrives.
    refresh();
}

QWidget* BottomBar::statusIndicator() {
    auto* group = new QWidget;
    group->setObjectName("statusIndicator");
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing::kStatusIndicatorSpacing);
    spinner_ = new BusySpinner;
    checkmark_ = symbols::symbolLabel("checkmark.circle.fill", style::color(NamedColor::green), 16);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(checkmark_, 0, Qt::AlignVCenter);

    auto* texts = new QWidget;
    QVBoxLayout* textColumn = column(texts, spacing::kLineSpacing);
    statusText_ = new ElidedLabel({}, Qt::ElideRight);
    statusText_->setObjectName("statusText");
    // Long status text is cut to two lines with an ellipsis at the right.
    statusText_->setMaximumLines(2);
    style::styleLabel(statusText_, TextStyle::subheadline, style::secondaryText());
    progress_ = new QProgressBar;
    progress_->setObjectName("cleanupProgress");
    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    progress_->setFixedSize(140, 6);
    textColumn->addWidget(statusText_);
    textColumn->addWidget(progress_);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    return group;
}

QWidget* BottomBar::selectionSummary() {
    summary_ = new QWidget;
    summary_->setObjectName("selectionSummary");
    QVBoxLayout* layout = column(summary_, spacing::kTightLineSpacing);
    summaryCount_ = new QLabel;
    summaryCount_->setObjectName("selectionCount");
    style::styleLabel(summaryCount_, TextStyle::caption, style::secondaryText());
    summarySize_ = new QLabel;
    summarySize_->setObjectName("selectionSize");
    summarySize_->setFont(style::systemFont(15, QFont::Bold, true));
    layout->addWidget(summaryCount_, 0, Qt::AlignRight);
    layout->addWidget(summarySize_, 0, Qt::AlignRight);
    return summary_;
}

QPushButton* BottomBar::cleanButton() {
    clean_ = new style::ProminentButton("trash.fill", style::color(NamedColor::green));
    clean_->setObjectName("cleanButton");
    // Its label is never cut: the status line gives up width first.
    clean_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clean_->setDefault(true);
    clean_->setFont(style::font(TextStyle::body, QFont::Bold));
    connect(clean_, &QPushButton::clicked, this, [this] { model_.requestCleanup(); });
    return clean_;
}

void BottomBar::refresh() {
    // Busy covers both scanning and cleaning. It swaps the spinner for the check mark and disables
    // Rescan and the clean button.
    const bool busy = model_.isScanning() || model_.isCleaning();
    spinner_->setVisible(busy);
    checkmark_->setVisible(!busy);
    // A held close overrides everything while busy. Otherwise, during cleaning the line names the
    // item being cleaned, and at other times it shows the model's status message.
    if (closeHeld_ && busy)
        statusText_->setFullText(kCloseHeld);
    else
        statusText_->setFullText(QString::fromStdString(model_.isCleaning() ? model_.currentlyCleaningName()
                                                                             : model_.statusMessage()));
    progress_->setVisible(model_.isCleaning());
    // Clamped to 0..1 before scaling, so a progress of 1.2 shows as 1000 and -0.1 as 0.
    progress_->setValue(static_cast<int>(std::clamp(model_.cleanupProgress(), 0.0, 1.0) * kProgressSteps));

    const std::int64_t count = model_.selectedCount();
    const std::int64_t bytes = model_.selectedBytes();
    // The count and size are hidden when nothing is selected, though their texts are still
    // updated.
    summary_->setVisible(count != 0);
    summaryCount_->setText(QString::fromStdString(selectionSummaryText(count)));
    summarySize_->setText(QString::fromStdString(formatByteCount(bytes)));
    rescan_->setEnabled(!busy);
    clean_->setText(QString::fromStdString(cleanButtonText(bytes)));
    // The clean button needs a non-zero selected size and an idle model; its title is built from
    // the same byte count.
    clean_->setEnabled(bytes != 0 && !busy);
}

void BottomBar::setCloseHeld(bool held) {
    // The flag is stored before refreshing, so the status line switches at once.
    closeHeld_ = held;
    refresh();
}

}  // namespace klarvesta
