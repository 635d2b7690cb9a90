#pragma once
// The one place where the views' margins, paddings and spacings are named (in pixels): every
// layout asks here instead of choosing its own numbers. A margin or spacing of nothing is
// written as 0 where it is used.

namespace klarvesta::spacing {

// Stacked text: between a title and the caption under it.
constexpr int kLineSpacing = 2;
// Stacked text set closer still (a section's title and description, the selection summary).
constexpr int kTightLineSpacing = 1;
// Between the paragraphs of an explanation.
constexpr int kParagraphSpacing = 10;

// Sheets and dialogs with a title: the margin around their content.
constexpr int kSheetMargin = 24;
// Between the blocks of a sheet (the cleanup result, the analytics settings).
constexpr int kSheetSpacing = 16;
// Between the blocks of the analytics consent question.
constexpr int kConsentSpacing = 20;
// The aerial video preview: its margin and the spacing of its blocks.
constexpr int kPreviewMargin = 20;
constexpr int kPreviewSpacing = 12;
// The cleanup confirmation: between the blocks of its finding list, and between its warnings.
constexpr int kFindingListSpacing = 16;
constexpr int kWarningSpacing = 8;

// The dashboard page: its margins and the spacing between its cards and lists.
constexpr int kPageHorizontalMargin = 20;
constexpr int kPageVerticalMargin = 16;
constexpr int kPageSpacing = 20;
// Between the category sections.
constexpr int kSectionSpacing = 16;

// Cards on the dashboard: the padding inside them.
constexpr int kCardPadding = 16;
// The aerial card: between its heading and text, and between the heading's parts.
constexpr int kCardSpacing = 8;
constexpr int kCardHeadingSpacing = 6;
// The header card: between its title row, usage bar and legend.
constexpr int kHeaderCardSpacing = 14;
// The header's title row, between the titles and the selected capsule.
constexpr int kHeaderTitleRowSpacing = 8;
// The selected capsule in the header: its padding and the spacing of symbol and text.
constexpr int kCapsuleHorizontalPadding = 10;
constexpr int kCapsuleVerticalPadding = 5;
constexpr int kCapsuleSpacing = 6;
// The usage legend: between its items, and between the dot, name and size of an item.
constexpr int kLegendSpacing = 20;
constexpr int kLegendItemSpacing = 6;
// The empty state: between its symbol and texts.
constexpr int kEmptyStateSpacing = 12;

// A category section: its padding, and the spacing of its header and body.
constexpr int kSectionPadding = 12;
constexpr int kSectionContentSpacing = 8;
// The section's header row: its padding and the spacing of its controls.
constexpr int kSectionHeaderHorizontalPadding = 4;
constexpr int kSectionHeaderVerticalPadding = 6;
constexpr int kSectionHeaderSpacing = 10;
// The collapse button: between the chevron, the category symbol and the titles.
constexpr int kSectionTitleSpacing = 8;
// The section's total capsule: its padding.
constexpr int kTotalCapsuleHorizontalPadding = 8;
constexpr int kTotalCapsuleVerticalPadding = 3;
// The indent of a section's body, and the spacing of its finding rows.
constexpr int kSectionBodyIndent = 18;
constexpr int kFolderRowSpacing = 6;
// The plug-in section's body: between the workstation panel and the groups, and between the groups.
constexpr int kPluginBodySpacing = 10;
constexpr int kPluginGroupSpacing = 10;

// A finding row: its padding, the spacing of its columns and of the lines in them.
constexpr int kRowVerticalPadding = 8;
constexpr int kRowHorizontalPadding = 12;
constexpr int kRowColumnSpacing = 12;
constexpr int kRowDetailsSpacing = 3;
constexpr int kRowSymbolSpacing = 4;
constexpr int kRowTitleSpacing = 6;
constexpr int kRowTrailingSpacing = 4;
// A badge in a finding row's title: its padding.
constexpr int kBadgeHorizontalPadding = 6;
constexpr int kBadgeVerticalPadding = 2;

// A plug-in group block: its padding, the spacing of its title lines, and the indent, top
// margin and spacing of its member rows.
constexpr int kPluginGroupPadding = 10;
constexpr int kPluginTitleLineSpacing = 3;
constexpr int kPluginMemberIndent = 20;
constexpr int kPluginMemberTopMargin = 4;
constexpr int kPluginMemberSpacing = 6;

// A disclosure group: the indent, top margin and spacing of its content, and the spacing of
// its toggle and heading.
constexpr int kDisclosureIndent = 20;
constexpr int kDisclosureTopMargin = 4;
constexpr int kDisclosureSpacing = 6;
constexpr int kDisclosureHeadingSpacing = 4;

// The panels above the dashboard: the project folders' margin, and the spacing of their rows.
constexpr int kPanelMargin = 16;
constexpr int kPanelSpacing = 10;
// The Adobe cache folders panel: its margins and the top margin of its disclosed content.
constexpr int kAdobePanelHorizontalMargin = 20;
constexpr int kAdobePanelVerticalMargin = 8;
constexpr int kAdobeContentTopMargin = 8;
// The audio workstation panel: its padding and the spacing of its toggle rows.
constexpr int kWorkstationsPadding = 12;
constexpr int kWorkstationToggleSpacing = 8;

// The bottom bar: its margins, the spacing of its parts, and of the status indicator's parts.
constexpr int kBarHorizontalMargin = 20;
constexpr int kBarVerticalMargin = 14;
constexpr int kBarSpacing = 16;
constexpr int kStatusIndicatorSpacing = 8;

}  // namespace klarvesta::spacing
