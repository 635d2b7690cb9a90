/*
 * Builds the privacy pane of the settings and keeps its switch in step with the stored consent. A
 * click writes the consent and reads it back, and changes made elsewhere arrive through
 * consentChanged. Without a configured service, the switch is disabled, the title becomes the
 * focus target and a note says that nothing is sent.
 */
#include "ui/widgets/panels/AnalyticsSettingsView.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "services/LaunchAnalytics.h"
#include "ui/widgets/panels/AnalyticsDisclosure.h"
#include "ui/widgets/style/Indicators.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"
#include "ui/widgets/focusorder/FocusRing.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kTitle = "Privacy";
const char* const kShare = "Share basic usage statistics";
const char* const kUnavailable = "Usage statistics are unavailable in this build. No analytics events are sent.";
const char* const kTurningOff =
    "Turning this off prevents future analytics requests. It cannot recall an event already sent.";

constexpr int kWidth = 480;

}  // namespace

AnalyticsSettingsView::AnalyticsSettingsView(LaunchAnalytics& analytics, QWidget* parent)
    : QWidget(parent), analytics_(analytics), shareToggle_(new QCheckBox(kShare)) {
    QVBoxLayout* column = viewparts::titledColumn(this, kTitle, kWidth, spacing::kSheetSpacing);
    shareToggle_->setObjectName("shareToggle");
    shareToggle_->setFont(style::font(TextStyle::body));
    style::outlineIndicator(shareToggle_);
    // An unconfigured service leaves the switch unusable, while its checked state still shows the
    // stored consent.
    shareToggle_->setEnabled(analytics_.isConfigured());
    column->addWidget(shareToggle_);
    // With the switch disabled the pane has no control: its title takes the focus instead, so
    // that the window opens with the focus on a named part of it.
    if (!analytics_.isConfigured()) {
        // Item 0 of the column is taken as the title widget.
        QWidget* title = column->itemAt(0)->widget();
        title->setObjectName("paneTitle");
        title->setFocusPolicy(Qt::TabFocus);
        // Gives the title a visible ring whenever it holds the focus.
        style::ringWhenFocused(title);
    }
    // The link appears only if the endpoint yields a privacy URL.
    column->addWidget(new AnalyticsDisclosure(AnalyticsDisclosure::privacyUrl(analytics_.endpoint())));
    if (!analytics_.isConfigured()) {
        QLabel* unavailable = viewparts::label(kUnavailable, TextStyle::body, true);
        unavailable->setObjectName("unavailableNote");
        viewparts::setSecondary(unavailable);
        column->addWidget(unavailable);
    }
    QLabel* turningOff = viewparts::label(kTurningOff, TextStyle::caption, true);
    viewparts::setSecondary(turningOff);
    column->addWidget(turningOff);
    column->addStretch();

    connect(shareToggle_, &QCheckBox::toggled, this, [this](bool on) {
        analytics_.setConsent(on);
        showConsent();  // an answer the service did not take shows as it is stored
    });
    // Consent changed elsewhere redraws the switch too.
    connect(&analytics_, &LaunchAnalytics::consentChanged, this, &AnalyticsSettingsView::showConsent);
    showConsent();
}

void AnalyticsSettingsView::showConsent() {
    // Blocks toggled while the state is set, so showing the consent does not call setConsent
    // again.
    QSignalBlocker quiet(shareToggle_);
    // Comparing with true leaves the box unchecked for every stored value other than an explicit
    // yes.
    shareToggle_->setChecked(analytics_.consent() == true);
}

}  // namespace klarvesta
