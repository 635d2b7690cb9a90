#pragma once
// Helpers for cleanup-engine tests: findings built from fixture items, re-checks and removal
// operations that answer as a test says (by default re-checks that pass and count their
// calls, and the platform's operations), and a recorder of progress reports.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cleanup/Cleaner.h"
#include "cleanup/PlatformRemovalOperations.h"
#include "model/FolderItem.h"
#include "model/ProcessListing.h"
#include "model/Refusal.h"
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

// What each re-check answers; a test replaces one answer to drive one refusal.
struct RecheckAnswers {
    std::function<ProcessListing()> runningToolDirectories;
    std::function<std::optional<Refusal>(const std::string& projectPath, const ProcessListing& directories)>
        runningToolRestriction;
    std::function<ProcessListing()> runningAdobeApplications;
    std::function<std::optional<Refusal>(const std::string& folder, AdobeCacheType type)> validateAdobeFolder;
    std::function<std::optional<Refusal>(const ProcessListing& applications)> runningAdobeApplicationsRestriction;
    std::function<std::optional<Refusal>(const FolderItem& item)> revalidateLeftover;
    std::function<std::optional<Refusal>(const std::string& storePath, const std::string& assetID)>
        wallpaperRestriction;
};

// Re-checks that give the answers they were built with.
class ScriptedRechecks final : public CleanupRechecks {
public:
    explicit ScriptedRechecks(RecheckAnswers answers) : answers_(std::move(answers)) {}

    ProcessListing runningToolDirectories() const override { return answers_.runningToolDirectories(); }
    std::optional<Refusal> runningToolRestriction(const std::string& projectPath,
                                                  const ProcessListing& directories) const override {
        return answers_.runningToolRestriction(projectPath, directories);
    }
    ProcessListing runningAdobeApplications() const override { return answers_.runningAdobeApplications(); }
    std::optional<Refusal> validateAdobeFolder(const std::string& folder, AdobeCacheType type) const override {
        return answers_.validateAdobeFolder(folder, type);
    }
    std::optional<Refusal> runningAdobeApplicationsRestriction(const ProcessListing& applications) const override {
        return answers_.runningAdobeApplicationsRestriction(applications);
    }
    std::optional<Refusal> revalidateLeftover(const FolderItem& item, const fs::MountTable&) const override {
        return answers_.revalidateLeftover(item);
    }
    std::optional<Refusal> wallpaperRestriction(const std::string& storePath,
                                                const std::string& assetID) const override {
        return answers_.wallpaperRestriction(storePath, assetID);
    }

private:
    RecheckAnswers answers_;
};

// What each removal operation does; a test replaces one to fail it or to act around it.
struct RemovalAnswers {
    using Removal = std::function<std::optional<Failure>(const std::string& path, const fs::ItemInfo& expected,
                                                         const fs::MountTable& mounts)>;

    Removal moveToTrash;
    Removal removePermanently;
    std::function<std::optional<Failure>(const std::string& path)> createFolder;
    std::function<TargetLock(const std::string& path)> lockTarget;
};

// Removal operations that do what they were built with.
class ScriptedRemovalOperations final : public RemovalOperations {
public:
    explicit ScriptedRemovalOperations(RemovalAnswers answers) : answers_(std::move(answers)) {}

    std::optional<Failure> moveToTrash(const std::string& path, const fs::ItemInfo& expected,
                                       const fs::MountTable& mounts) const override {
        return answers_.moveToTrash(path, expected, mounts);
    }
    std::optional<Failure> removePermanently(const std::string& path, const fs::ItemInfo& expected,
                                             const fs::MountTable& mounts) const override {
        return answers_.removePermanently(path, expected, mounts);
    }
    std::optional<Failure> createFolder(const std::string& path) const override {
        return answers_.createFolder(path);
    }
    TargetLock lockTarget(const std::string& path) const override { return answers_.lockTarget(path); }

private:
    RemovalAnswers answers_;
};

// The platform's own removal operations, each of which a test may wrap or replace.
inline RemovalAnswers platformRemovalAnswers() {
    auto platform = std::make_shared<PlatformRemovalOperations>();
    return {
        [platform](const std::string& path, const fs::ItemInfo& expected, const fs::MountTable& mounts) {
            return platform->moveToTrash(path, expected, mounts);
        },
        [platform](const std::string& path, const fs::ItemInfo& expected, const fs::MountTable& mounts) {
            return platform->removePermanently(path, expected, mounts);
        },
        [platform](const std::string& path) { return platform->createFolder(path); },
        [platform](const std::string& path) { return platform->lockTarget(path); },
    };
}

// An engine over scripted re-checks and removal operations.
inline Cleaner scriptedCleaner(RecheckAnswers rechecks, RemovalAnswers operations) {
    return Cleaner(std::make_shared<ScriptedRechecks>(std::move(rechecks)),
                   std::make_shared<ScriptedRemovalOperations>(std::move(operations)));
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
inline RecheckAnswers passingRechecks(const std::shared_ptr<RecheckCalls>& calls) {
    RecheckAnswers rechecks;
    rechecks.runningToolDirectories = [calls] {
        ++calls->runningToolDirectories;
        return ProcessListing::of({});
    };
    rechecks.runningToolRestriction = [](const std::string&, const ProcessListing&) {
        return std::optional<Refusal>();
    };
    rechecks.runningAdobeApplications = [calls] {
        ++calls->runningAdobeApplications;
        return ProcessListing::of({});
    };
    rechecks.validateAdobeFolder = [calls](const std::string&, AdobeCacheType) {
        ++calls->validateAdobeFolder;
        return std::optional<Refusal>();
    };
    rechecks.runningAdobeApplicationsRestriction = [](const ProcessListing& list) -> std::optional<Refusal> {
        if (!list.isAvailable()) return Refusal{"apps unchecked"};
        return std::nullopt;
    };
    rechecks.revalidateLeftover = [calls](const FolderItem&) {
        ++calls->revalidateLeftover;
        return std::optional<Refusal>();
    };
    rechecks.wallpaperRestriction = [calls](const std::string&, const std::string&) {
        ++calls->wallpaperRestriction;
        return std::optional<Refusal>();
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
// with passing re-checks and the platform's removal operations unless a test changes
// `rechecks` or `operations`.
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
        const Cleaner cleaner(engineRechecks(), std::make_shared<ScriptedRemovalOperations>(operations));
        return cleaner.remove(items, method, acknowledgedArtifacts, progress.callback());
    }

    // The re-checks the engine runs with: those answering as `rechecks` says.
    virtual std::shared_ptr<const CleanupRechecks> engineRechecks() const {
        return std::make_shared<ScriptedRechecks>(rechecks);
    }

    TempDir dir;
    std::shared_ptr<RecheckCalls> calls = std::make_shared<RecheckCalls>();
    RecheckAnswers rechecks = passingRechecks(calls);
    RemovalAnswers operations = platformRemovalAnswers();
    ProgressLog progress;
};

}  // namespace klarvesta::testing
