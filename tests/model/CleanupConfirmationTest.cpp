/*
 * Tests the confirmation step before a cleanup: which warnings cleanupWarnings returns for a
 * selection, and when isCleanupConfirmable lets the user go on. Warnings depend only on the
 * finding kinds present. Each appears at most once, in a fixed order that does not follow item
 * order. Confirmation needs a non-empty selection and no item carrying a removal restriction. It
 * also needs an explicit acknowledgement when distribution artifacts are included.
 */
#include <gtest/gtest.h>

#include "model/CleanupConfirmation.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

const std::string kClose = "Close apps, development servers, and builds using the selected files.";
const std::string kDependencies = "Dependencies must be reinstalled before these projects can run or build.";
const std::string kBuild = "Build outputs must be rebuilt before previewing, installing, or deploying these builds.";
const std::string kArtifacts =
    "Archives, distribution files, and debug symbols may be needed for releases or crash reports. A rebuild may "
    "not reproduce the original artifacts.";
const std::string kAppData =
    "Application data may be required by apps and existing projects. Inspect its contents before removal.";
const std::string kPlugin1 =
    "Close all DAWs and audio hosts. Removing a plugin bundle can prevent existing projects from loading it. "
    "Another format or version may not replace it; reinstall the original plugin if needed.";
const std::string kPlugin2 =
    "Plugin removal does not include external user presets, licenses, sample libraries, or vendor support folders.";
const std::string kLeftover =
    "These are possible leftovers, not confirmed unused files. Custom plugin locations or apps outside the checked "
    "folders may still need them. Inspect each cache or log folder before removal.";
const std::string kAdobe =
    "Close Premiere Pro, After Effects, and Media Encoder. Shared media caches and rendered frames will be "
    "regenerated, which can slow the next project open or preview.";
const std::string kAerial =
    "macOS may download aerial videos again when selected. Download indicators may not update immediately.";

// Makes one finding per kind, each with size 1 and default other fields, so only the kind varies.
std::vector<FolderItem> findings(std::initializer_list<FindingKind> kinds) {
    std::vector<FolderItem> items;
    for (FindingKind kind : kinds) {
        FolderItem item;
        item.kind = kind;
        item.size = 1;
        items.push_back(item);
    }
    return items;
}

using K = FindingKind;

// The close-apps warning comes first, even for an empty list. Each further warning appears once,
// however many items share a kind. buildOutput and androidDebugOutput share one warning,
// installedPlugin adds two and cache adds none. The last case lists the kinds in roughly reverse
// order, which shows the output order is fixed.
TEST(CleanupConfirmation, WarningsFollowTheFixedOrderOncePerRow) {
    struct Case {
        std::vector<FolderItem> items;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {{}, {kClose}},
        {findings({K::cache, K::cache}), {kClose}},
        {findings({K::dependencies, K::dependencies, K::dependencies, K::dependencies, K::dependencies,
                   K::dependencies, K::dependencies, K::dependencies, K::dependencies, K::dependencies}),
         {kClose, kDependencies}},
        {findings({K::buildOutput, K::androidDebugOutput}), {kClose, kBuild}},
        {findings({K::androidDebugOutput}), {kClose, kBuild}},
        {findings({K::aerialVideo, K::dependencies, K::adobeCache}), {kClose, kDependencies, kAdobe, kAerial}},
        {findings({K::installedPlugin}), {kClose, kPlugin1, kPlugin2}},
        {findings({K::adobeCache, K::aerialVideo, K::pluginLeftover, K::installedPlugin, K::applicationData,
                   K::distributionArtifact, K::buildOutput, K::dependencies, K::cache}),
         {kClose, kDependencies, kBuild, kArtifacts, kAppData, kPlugin1, kPlugin2, kLeftover, kAdobe, kAerial}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cleanupWarnings(cases[i].items), cases[i].warnings) << i;
}

// An empty selection is never confirmable, whatever the second argument. A selection with a
// distributionArtifact needs true as the second argument.
TEST(CleanupConfirmation, ConfirmableRules) {
    EXPECT_FALSE(isCleanupConfirmable({}, false));
    EXPECT_FALSE(isCleanupConfirmable({}, true));
    EXPECT_FALSE(containsDistributionArtifacts({}));

    EXPECT_TRUE(isCleanupConfirmable(findings({K::cache}), false));

    auto withArtifact = findings({K::cache, K::distributionArtifact});
    EXPECT_TRUE(containsDistributionArtifacts(withArtifact));
    EXPECT_FALSE(isCleanupConfirmable(withArtifact, false));
    EXPECT_TRUE(isCleanupConfirmable(withArtifact, true));

    // The empty string shows that a set but empty restriction still blocks, in both modes. The
    // check is on whether a restriction is present, not on its text.
    for (const std::string restriction : {"In use by a running app", ""}) {
        auto restricted = findings({K::cache, K::cache});
        restricted[1].removalRestriction = restriction;
        EXPECT_FALSE(isCleanupConfirmable(restricted, true)) << '"' << restriction << '"';
        EXPECT_FALSE(isCleanupConfirmable(restricted, false));
    }
}

}  // namespace
}  // namespace klarvesta
