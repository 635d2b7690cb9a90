/*
 * Checks the pure functions behind the dashboard's figures and texts, with no widgets involved.
 * They cover the usage bar's segment widths and read-out, the selected byte total, the category
 * box values, plugin grouping, ordering and representative, and the fixed texts and tier badges.
 * Each test builds FolderItem lists with the fixtures and compares the computed values.
 */
#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "ui/widgets/dashboard/DashboardValues.h"

namespace klarvesta::testing {
namespace {

// Expected widths are for a bar 100 wide, so they read as percentages.
struct UsageCase {
    const char* name;
    DiskSpaceInfo info;
    std::int64_t selected;
    double blueWidth;      // for a bar 100 wide
    double greenWidth;
    std::int64_t used;
};

TEST(DashboardValues, UsageBarSegments) {
    // Ordinary: 1000 total, 400 free, 600 used. Blue is used minus selected, (600 − 100) / 1000 =
    // 50, and green is 100 / 1000 = 10. A zero total or free above total yields zero widths and no
    // used bytes. Selected above used leaves blue at 0 while green is still 500 / 1000 = 50. A
    // 3-byte selection of 1e9 still gets a green of 4, while blue stays within 1e-6 of 100.
    const UsageCase cases[] = {
        {"ordinary", {1000, 400}, 100, 50, 10, 600},
        {"total 0", {0, 0}, 100, 0, 0, 0},
        {"free above total", {1000, 1500}, 0, 0, 0, 0},
        {"selected above used", {1000, 900}, 500, 0, 50, 100},
        {"tiny selection", {1'000'000'000, 0}, 3, 100, 4, 1'000'000'000},
        {"nothing selected", {1000, 0}, 0, 100, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UsageBarFractions fractions = usageBarFractions(c.info, c.selected);
        EXPECT_NEAR(usedSegmentWidth(fractions, 100), c.blueWidth, 1e-6);
        EXPECT_NEAR(selectedSegmentWidth(fractions, 100), c.greenWidth, 1e-6);
        EXPECT_EQ(usedBytes(c.info), c.used);
    }
}

// The usage bar read out: the legend's figures, "selected" only with 1 byte or more selected.
TEST(DashboardValues, UsageBarDescription) {
    // 2e9 − 5e8 = 1.5e9 bytes used, and 1500 selected bytes read as "2 KB".
    EXPECT_EQ(usageBarDescription({2'000'000'000, 500'000'000}, 1'500),
              "Disk usage: 1.5 GB used, 2 KB selected, 500 MB free");
    EXPECT_EQ(usageBarDescription({2'000'000'000, 500'000'000}, 0), "Disk usage: 1.5 GB used, 500 MB free");
    // With free above total, used reads 0 B and free shows the given 1500 bytes as "2 KB".
    EXPECT_EQ(usageBarDescription({1000, 1500}, 0), "Disk usage: 0 B used, 2 KB free");
}

TEST(DashboardValues, SelectedBytesSkipRestrictedAndUnselected) {
    const std::vector<FolderItem> items{finding("/a", 10, true), finding("/b", 20, false),
                                        finding("/c", 40, true, "Protected"), finding("/d", 80, true)};
    // Only "/a" and "/d" count: 10 + 80 = 90. "/b" is unselected and "/c" is restricted though
    // selected.
    EXPECT_EQ(dashboardSelectedBytes(items), 90);
}

TEST(DashboardValues, CategorySectionCheckbox) {
    const auto cat = CleanupCategory::safeCaches;
    // The box is on only when every unrestricted finding is selected, and off when there are none.
    // The total includes restricted findings: 5 + 7 = 12.
    struct Case {
        const char* name;
        std::vector<FolderItem> items;
        bool value;
        std::size_t unrestricted;
        std::int64_t total;
    } cases[] = {
        {"all restricted", {findingIn(cat, "/a", 5, false, "x"), findingIn(cat, "/b", 7, false, "y")}, false, 0, 12},
        {"unrestricted selected, restricted not",
         {findingIn(cat, "/a", 5, true), findingIn(cat, "/b", 7, false, "y")}, true, 1, 12},
        {"one unrestricted unselected", {findingIn(cat, "/a", 5, true), findingIn(cat, "/b", 7)}, false, 2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto values = categorySectionValues(c.items, categoryIndices(c.items, cat));
        EXPECT_EQ(values.checkboxValue, c.value);
        EXPECT_EQ(values.unrestricted.size(), c.unrestricted);
        EXPECT_EQ(values.total, c.total);
    }
}

// Groups every item and sorts the groups.
std::vector<AudioPluginGroup> displayGroups(const std::vector<FolderItem>& items) {
    std::vector<int> all;
    for (std::size_t i = 0; i < items.size(); ++i) all.push_back(static_cast<int>(i));
    auto groups = makeGroups(groupIndices(all, items), items);
    sortPluginGroups(groups);
    return groups;
}

TEST(DashboardValues, SharedGroupKeyMakesOneGroupWithBothFormats) {
    const std::vector<FolderItem> items{
        pluginFinding("/p/Synth.component", 300, plugin("Synth", "Acme", AudioPluginFormat::au, "acme.synth")),
        pluginFinding("/p/Other.vst3", 50, plugin("Other", "Zed", AudioPluginFormat::vst3, "zed.other")),
        pluginFinding("/p/Synth.vst3", 200, plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth")),
    };
    // The two "acme.synth" findings share a group, 300 + 200 = 500, which puts it before the
    // 50-byte "zed.other". Members keep larger first, indices 0 then 2.
    const auto groups = displayGroups(items);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "acme.synth");
    EXPECT_EQ(groups[0].totalBytes, 500);
    EXPECT_EQ(groups[0].indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(pluginGroupFormats(groups[0], items), "AU \u00B7 VST3");
}

TEST(DashboardValues, GroupOrderByTotalThenIdAndMembersBySizeThenPath) {
    const std::vector<FolderItem> items{
        pluginFinding("/p/b.vst3", 100, plugin("B", "V", AudioPluginFormat::vst3, "key.b")),
        pluginFinding("/p/z.component", 100, plugin("A", "V", AudioPluginFormat::au, "key.a")),
        pluginFinding("/p/a.component", 100, plugin("C", "V", AudioPluginFormat::au, "key.c")),
        pluginFinding("/p/a.vst3", 100, plugin("C", "V", AudioPluginFormat::vst3, "key.c")),
    };
    // "key.c" totals 200 and leads. "key.a" and "key.b" tie at 100 and go by id. Inside "key.c"
    // the sizes tie, so "/p/a.component" (index 2) precedes "/p/a.vst3" (index 3).
    const auto groups = displayGroups(items);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].id, "key.c");  // 200
    EXPECT_EQ(groups[1].id, "key.a");  // 100, id before key.b
    EXPECT_EQ(groups[2].id, "key.b");
    EXPECT_EQ(groups[0].indices, (std::vector<int>{2, 3}));  // equal sizes: path ascending
    EXPECT_EQ(pluginGroupFormats(groups[0], items), "AU \u00B7 VST3");
}

TEST(DashboardValues, GroupWithoutMetadataIsKeyedByPathAndHasNoRepresentative) {
    // A finding without plugin metadata makes a group keyed by its path, with no representative.
    const std::vector<FolderItem> items{findingIn(CleanupCategory::dormantPlugins, "/p/loose", 10)};
    const auto groups = displayGroups(items);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].id, "/p/loose");
    EXPECT_FALSE(groupRepresentative(groups[0], items).has_value());
}

TEST(DashboardValues, RepresentativeAndVendorLine) {
    AudioPluginMetadata unknown = plugin("Synth", "Unknown vendor", AudioPluginFormat::au, "k");
    AudioPluginMetadata inferred = plugin("Synth", "Inferred Co", AudioPluginFormat::vst3, "k");
    inferred.vendorIsInferred = true;
    AudioPluginMetadata declared = plugin("Synth Pro", "Acme", AudioPluginFormat::aax, "k");
    // Without a bundle identifier, the declared member's vendor line gains "Name-only match".
    declared.bundleIdentifier.reset();
    struct Case {
        const char* name;
        std::vector<AudioPluginMetadata> members;  // larger first, so member order is list order
        std::string product;
        std::string vendorLine;
    } cases[] = {
        {"declared member after unknown and inferred", {unknown, inferred, declared}, "Synth Pro",
         "Vendor: Acme \u00B7 Name-only match"},
        {"all inferred: the first", {inferred, inferred}, "Synth", "Bundle publisher: Inferred Co"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FolderItem> items;
        for (std::size_t i = 0; i < c.members.size(); ++i)
            items.push_back(pluginFinding("/p/" + std::to_string(i), 100 - static_cast<int>(i), c.members[i]));
        const auto groups = displayGroups(items);
        ASSERT_EQ(groups.size(), 1u);
        const auto representative = groupRepresentative(groups[0], items);
        ASSERT_TRUE(representative);
        EXPECT_EQ(representative->product, c.product);
        EXPECT_EQ(pluginGroupVendorLine(*representative), c.vendorLine);
    }
}

TEST(DashboardValues, Texts) {
    EXPECT_EQ(selectionSummaryText(1), "1 item selected");
    EXPECT_EQ(selectionSummaryText(2), "2 items selected");
    EXPECT_EQ(cleanButtonText(0), "Clean Selected (0 B)");
    EXPECT_EQ(categoryCheckboxTooltip(CleanupCategory::simulators),
              "Select or deselect all items in iOS Simulator Caches");
    // With empty release notes the message still ends in two line breaks.
    EXPECT_EQ(updateAvailableMessage("2.0", "1.0", ""), "Klarvesta 2.0 is now available (you have 1.0).\n\n");
    EXPECT_EQ(updateAvailableMessage("2.0", "1.0", "Fixes."), "Klarvesta 2.0 is now available (you have 1.0).\n\nFixes.");
    EXPECT_EQ(upToDateMessage("1.0"), "Klarvesta 1.0 is currently the newest version available.");
    AudioPluginMetadata shared = plugin("S", "V", AudioPluginFormat::vst2);
    shared.isShared = true;
    // The installation line reads "Shared installation" when isShared is set and "User
    // installation" otherwise.
    EXPECT_EQ(pluginInstallationLine(shared), "VST2 \u00B7 Version 1.2 \u00B7 Shared installation");
    EXPECT_EQ(pluginInstallationLine(plugin("S", "V", AudioPluginFormat::aax)),
              "AAX \u00B7 Version 1.2 \u00B7 User installation");
}

TEST(DashboardValues, TierBadges) {
    EXPECT_EQ(tierBadge(SafetyTier::safe).text, "Recognized Cache");
    // The developer tier's text is "Regenerable / Review".
    EXPECT_EQ(tierBadge(SafetyTier::developer).text, "Regenerable / Review");
    EXPECT_EQ(tierBadge(SafetyTier::caution).text, "Review");
    EXPECT_EQ(tierBadge(SafetyTier::caution).tint, TierBadge::Tint::orange);
}

}  // namespace
}  // namespace klarvesta::testing
