/*
 * Checks mergeScanFindings, which joins the system findings and then the project findings into one
 * list. It drops paths that an exclusion covers and repeats of a path already taken, and the first
 * occurrence wins. It then sets each survivor's selection from the map that rememberSelections
 * builds from an earlier list. A remembered selection overrides the discoverer's default, and a
 * restricted finding is always unselected. Paths that are canonically equivalent count as one
 * path.
 */
#include <gtest/gtest.h>

#include "ContentViewHarness.h"
#include "ui/ScanMerge.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::pathsOf;

TEST(ScanMerge, SystemFindingsComeFirstAndBeatAProjectFindingAtTheSamePath) {
    std::vector<FolderItem> system{finding("/s/big", 900), finding("/p/node_modules", 50)};
    std::vector<FolderItem> projects{finding("/p/dist", 500), finding("/p/node_modules", 400)};
    auto systemCopy = system;
    // No exclusions and no remembered selections, so only order and repeats decide. The project's
    // "/p/node_modules" is a repeat of the system one.
    auto merged = mergeScanFindings(system, projects, {}, {});
    EXPECT_EQ(pathsOf(merged), (std::vector<std::string>{"/s/big", "/p/node_modules", "/p/dist"}));
    // The kept item is the system finding, with its own id and its size of 50, not the project's
    // 400.
    EXPECT_EQ(merged[1].id, systemCopy[1].id);
    EXPECT_EQ(merged[1].size, 50);
}

TEST(ScanMerge, ExcludedPathsAndRepeatsAreLeftOutInOrder) {
    std::vector<FolderItem> system{finding("/a/cache", 10), finding("/a/cache/x", 9), finding("/a/cache2", 8),
                                   finding("/b", 7), finding("/b", 6)};
    // Trace: "/a/cache" and "/a/cache/x" are excluded, "/a/cache2" is kept because it is not below
    // "/a/cache", and the second system "/b" (size 6) and the project "/b" (size 4) are repeats.
    // Only "/c" is added from the projects.
    auto merged = mergeScanFindings(system, {finding("/c", 5), finding("/b", 4)}, {"/a/cache"}, {});
    EXPECT_EQ(pathsOf(merged), (std::vector<std::string>{"/a/cache2", "/b", "/c"}));
    EXPECT_EQ(merged[1].size, 7);
}

TEST(ScanMerge, SelectionsAreCarriedOverByPath) {
    struct Case {
        const char* name;
        std::optional<bool> remembered;  // absent: the path was not in the list before
        bool discovered;                 // the discoverer's default selection
        bool restricted;
        bool expected;
    };
    const Case cases[] = {
        {"selected before", true, false, false, true},
        {"unselected before, discoverer selects", false, true, false, false},
        {"selected before, now restricted", true, true, true, false},
        {"new path keeps discoverer's selection", std::nullopt, true, false, true},
        {"new path, discoverer leaves unselected", std::nullopt, false, false, false},
    };
    for (const auto& c : cases) {
        // "/other" is always in the earlier list, so the remembered map is never empty. A path
        // that was not there falls back to the discoverer's choice.
        std::vector<FolderItem> before{finding("/other", 1, true)};
        if (c.remembered) before.push_back(finding("/p", 1, *c.remembered));
        auto found = finding("/p", 1, c.discovered,
                             c.restricted ? std::optional<std::string>("busy") : std::nullopt);
        auto merged = mergeScanFindings({found}, {}, {}, rememberSelections(before));
        ASSERT_EQ(merged.size(), 1u) << c.name;
        EXPECT_EQ(merged[0].isSelected, c.expected) << c.name;
    }
}

TEST(ScanMerge, WithNoEarlierFindingsEveryFindingKeepsItsDiscoverersSelection) {
    auto merged = mergeScanFindings({finding("/a", 1, true), finding("/b", 1, false)}, {}, {}, rememberSelections({}));
    EXPECT_TRUE(merged[0].isSelected);
    EXPECT_FALSE(merged[1].isSelected);
}

TEST(ScanMerge, TheFirstEarlierFindingWithAPathDecides) {
    // Two earlier findings share "/p". The first one, which is unselected, decides, even against a
    // discoverer that selects it.
    auto remembered = rememberSelections({finding("/p", 1, false), finding("/p", 1, true)});
    auto merged = mergeScanFindings({finding("/p", 1, true)}, {}, {}, remembered);
    EXPECT_FALSE(merged[0].isSelected);
}

TEST(ScanMerge, CanonicallyEquivalentPathsAreOnePath) {
    const std::string composed = "/p/caf\u00e9";
    const std::string decomposed = "/p/cafe\u0301";
    // Remembered under one form, found under the other; the project's twin is a repeat.
    auto remembered = rememberSelections({finding(decomposed, 1, true)});
    // The system finding keeps its composed spelling. The decomposed project finding is dropped as
    // a repeat, and the selection remembered under the decomposed form still applies.
    auto merged = mergeScanFindings({finding(composed, 9, false)}, {finding(decomposed, 5, false)}, {}, remembered);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].path, composed);
    EXPECT_TRUE(merged[0].isSelected);
}

}  // namespace
}  // namespace klarvesta
