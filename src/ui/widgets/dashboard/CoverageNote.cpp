/*
 * Builds the coverage note as a closed DisclosureGroup whose title is a body label and whose
 * content is two caption labels: the fixed coverage text and a line saying nothing was found. The
 * Dashboard calls setHasLeftoverFindings on each rebuild. That call hides or shows only the second
 * caption; the first is never hidden by this class.
 */
#include "ui/widgets/dashboard/CoverageNote.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;
using viewparts::namedLabel;

constexpr const char* kCoverageTitle = "Possible Plugin Leftovers \u2014 Coverage";
constexpr const char* kCoverageText =
    "Currently checks specific Slate Digital Connect/Virtu, UA Connect, and TH-U Slate cache/log paths. Related "
    "installed plugins and companion apps prevent suggestions. Shared support, preset, license, and sample-library "
    "folders are excluded. Custom installations may still own these files. Check scan warnings for locations that "
    "could not be inspected.";
constexpr const char* kCoverageNoFindings =
    "No eligible findings from the supported rules. This is not a complete uninstall audit.";

}  // namespace

CoverageNote::CoverageNote(QWidget* parent) : QWidget(parent) {
    setObjectName("coverageNote");
    auto* title = namedLabel(kCoverageTitle, TextStyle::body, style::primaryText(), "coverageTitle");
    auto* disclosure = new DisclosureGroup(title, false);
    disclosure->setObjectName("coverageDisclosure");
    disclosure->addContent(namedLabel(kCoverageText, TextStyle::caption, style::secondaryText(), "coverageText", true));
    // Kept as a member so that setHasLeftoverFindings can hide or show it later.
    noFindings_ = namedLabel(kCoverageNoFindings, TextStyle::caption, style::secondaryText(), "coverageNoFindings", true);
    disclosure->addContent(noFindings_);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the note lines up with the dashboard's other blocks.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(disclosure);
}

// `found` true hides the no-findings line, and false shows it again.
void CoverageNote::setHasLeftoverFindings(bool found) { noFindings_->setHidden(found); }

}  // namespace klarvesta
