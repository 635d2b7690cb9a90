/*
 * Shows a window-modal prompt asking whether the launch analytics may send their event, with a
 * disclosure that links to the privacy URL derived from the service's endpoint, and two answer
 * buttons. An answer goes to the service through setConsent. The dialog accepts only once the
 * service reports that it no longer shows the prompt, either right after an answer or through
 * showingConsentChanged. reject does nothing, and closeEvent is ignored while the prompt is still
 * wanted, so Escape and the window's close control leave it open.
 */
#include "ui/widgets/sheets/AnalyticsConsentView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/LaunchAnalytics.h"
#include "ui/widgets/panels/AnalyticsDisclosure.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kTitle = "Help improve Klarvesta?";
const char* const kQuestion =
    "Allow a one-time first-launch event to help us understand how many installations are opened?";
const char* const kOptional = "This is optional. You can change your choice in Settings.";
const char* const kDontShare = "Don\u2019t Share";
const char* const kAllow = "Allow";

constexpr int kWidth = 480;

// A bordered button in the large control size, never the default.
QPushButton* answerButton(const char* title) {
    auto* button = new QPushButton(title);
    button->setFont(style::font(TextStyle::body));
    // Neither button is default, so Return cannot choose an answer for the user.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Eight extra pixels give the taller, large control size.
    button->setMinimumHeight(button->sizeHint().height() + 8);
    return button;
}

}  // namespace

AnalyticsConsentView::AnalyticsConsentView(LaunchAnalytics& analytics, QWidget* parent)
    : QDialog(parent), analytics_(analytics) {
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = viewparts::titledColumn(this, kTitle, kWidth, spacing::kConsentSpacing);
    column->addWidget(viewparts::label(kQuestion, TextStyle::body, true));
    column->addWidget(new AnalyticsDisclosure(AnalyticsDisclosure::privacyUrl(analytics_.endpoint())));
    QLabel* optional = viewparts::label(kOptional, TextStyle::callout, true);
    viewparts::setSecondary(optional);
    column->addWidget(optional);

    auto* buttons = new QHBoxLayout;
    QPushButton* dontShare = answerButton(kDontShare);
    dontShare->setObjectName("dontShareButton");
    QPushButton* allow = answerButton(kAllow);
    allow->setObjectName("allowButton");
    connect(dontShare, &QPushButton::clicked, this, [this] { answer(false); });
    connect(allow, &QPushButton::clicked, this, [this] { answer(true); });
    buttons->addWidget(dontShare);
    buttons->addStretch();
    buttons->addWidget(allow);
    column->addLayout(buttons);

    // The prompt also closes when the service stops asking for a reason other than this dialog's
    // answer.
    connect(&analytics_, &LaunchAnalytics::showingConsentChanged, this, [this](bool showing) {
        if (!showing) accept();
    });
}

void AnalyticsConsentView::answer(bool allow) {
    analytics_.setConsent(allow);
    // An answer the service took always closes the prompt, also one that was opened when the
    // service no longer asked for it.
    if (!analytics_.showingConsent() && analytics_.consent() == allow) accept();
}

void AnalyticsConsentView::reject() {}

void AnalyticsConsentView::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; once the service stops asking, the normal close
    // proceeds.
    if (analytics_.showingConsent())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace klarvesta
