#pragma once
// Helpers for cleanup-engine tests: findings built from fixture items, re-checks that pass
// and count their calls, and a recorder of progress reports.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cleanup/Cleaner.h"
#include "model/FolderItem.h"
#include "platform/Locations.h"
#include "support/Fixture.h"

namespace klarvesta::testing {

// A selected finding for an existing item, built as the scans build them.
inline FolderItem selectedFinding(const std::string& path, const std::string& name = "Item",
                                  FindingKind kind = FindingKind::cache,
                                  CleanupCategory category = CleanupCategory::safeCaches) {
    FolderItem item = makeFinding(name, path, 1, category, SafetyTier::safe, kind, "subtitle");
    item.isSelected = true;
    return item;
}

// How often each re-check ran; shared with the lambdas of passingRechecks().
struct RecheckCalls {
    int runningToolDirectories = 0;
    int runningAdobeApplications = 0;
    int validateAdobeFolder = 0;
    int revalidateLeftover = 0;
    int wallpaperRestriction = 0;
};

// Re-checks under which every finding may be removed; `calls` counts what ran.
inline CleanupRechecks passingRechecks(const std::shared_ptr<RecheckCalls>& calls) {
    CleanupRechecks rechecks;
    rechecks.runningToolDirectories = [calls] {
        ++calls->runningToolDirectories;
        return OptionalList(std::vector<std::string>{});
    };
    rechecks.runningToolRestriction = [](const std::string&, const OptionalList&) {
        return std::optional<std::string>();
    };
    rechecks.runningAdobeApplications = [calls] {
        ++calls->runningAdobeApplications;
        return OptionalList(std::vector<std::string>{});
    };
    rechecks.validateAdobeFolder = [calls](const std::string&, AdobeCacheType) {
        ++calls->validateAdobeFolder;
        return std::optional<std::string>();
    };
    rechecks.runningAdobeApplicationsRestriction = [](const OptionalList& list) -> std::optional<std::string> {
        if (!list) return "apps unchecked";
        return std::nullopt;
    };
    rechecks.revalidateLeftover = [calls](const FolderItem&) {
        ++calls->revalidateLeftover;
        return std::optional<std::string>();
    };
    rechecks.wallpaperRestriction = [calls](const std::string&, const std::string&) {
        ++calls->wallpaperRestriction;
        return std::optional<std::string>();
    };
    return rechecks;
}

// The progress reports of one run, as (path, fraction) pairs.
struct ProgressLog {
    std::vector<std::pair<std::string, double>> reports;

    CleanupProgress callback() {
        return [this](const FolderItem& item, double fraction) { reports.emplace_back(item.path, fraction); };
    }
};

// A fixture home (<tmp>/home) and a data folder (<tmp>/data) outside it; runs the engine
// with passing re-checks unless a test changes `rechecks`.
class CleanerTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeDirs(dir / "home");
        locations::setHome(dir / "home");
    }
    void TearDown() override { locations::setHome(""); }

    // A selected finding for a folder <tmp>/data/<relative> holding one file of `bytes`.
    FolderItem folder(const std::string& relative, std::int64_t bytes = 8192) {
        makeAllocatedFile(dir / ("data/" + relative + "/file.bin"), bytes);
        return selectedFinding(dir / ("data/" + relative), relative);
    }

    CleanupResult run(const std::vector<FolderItem>& items, RemovalMethod method = RemovalMethod::permanent,
                      bool acknowledgedArtifacts = false) {
        Cleaner cleaner(rechecks, operations);
        return cleaner.remove(items, method, acknowledgedArtifacts, progress.callback());
    }

    TempDir dir;
    std::shared_ptr<RecheckCalls> calls = std::make_shared<RecheckCalls>();
    CleanupRechecks rechecks = passingRechecks(calls);
    RemovalOperations operations = RemovalOperations::platform();
    ProgressLog progress;
};

}  // namespace klarvesta::testing
