#include "ui/widgets/sheets/CleanupResultSheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/focusorder/FocusRing.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {

namespace {

constexpr const char* kTitle = "Cleanup Results";

}  // namespace

CleanupResultSheet::CleanupResultSheet(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName("cleanupResultSheet");
    setWindowTitle(kTitle);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(spacing::kSheetMargin, spacing::kSheetMargin, spacing::kSheetMargin, spacing::kSheetMargin);
    column->setSpacing(spacing::kSheetSpacing);

    column->addWidget(viewparts::label(kTitle, style::font(style::TextStyle::title2, QFont::Bold)));

    auto* summary = new QPlainTextEdit;
    summary->setObjectName("resultSummary");
    summary->setAccessibleName(kTitle);
    summary->setFont(style::font(style::TextStyle::body));
    // Text to read, select and copy (Ctrl+A, Ctrl+C), drawn on the sheet itself: no caret and no
    // input field's frame or background.
    summary->setReadOnly(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary->setFrameShape(QFrame::NoFrame);
    summary->viewport()->setAutoFillBackground(false);
    style::showScrollIndicators(summary);
    summary->setMaximumHeight(360);
    style::ringWhenFocused(summary);  // a Tab stop without a frame to show it
    summary->setPlainText(text);
    column->addWidget(summary);

    auto* done = new QPushButton("Done");
    done->setObjectName("doneButton");
    done->setFont(style::font(style::TextStyle::body));
    done->setDefault(true);
    done->setAutoDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    style::ringWhenFocused(done);  // drawn as the default button, focused or not
    column->addWidget(done, 0, Qt::AlignRight);
}

}  // namespace klarvesta
