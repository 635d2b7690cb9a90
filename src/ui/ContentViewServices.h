#pragma once
// The work the main window model drives, handed in as functions so that the window model
// does not depend on how scans and cleanups are built (ContentViewDefaults wires the real
// ones; tests hand in their own). The scan and cleanup functions run on a worker thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cleanup/Cleaner.h"
#include "cleanup/CleanupResult.h"
#include "discovery/ProjectScanner.h"
#include "model/AdobeCache.h"
#include "model/DiskSpaceInfo.h"
#include "model/FolderItem.h"
#include "scan/Scanner.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

struct ContentViewServices {
    using TextCallback = Scanner::TextCallback;
    using CleanupProgress = klarvesta::CleanupProgress;

    // The system scan pipeline: (Adobe cache folders, progress, warning) -> findings.
    std::function<std::vector<FolderItem>(const std::vector<AdobeCacheLocation>&, const TextCallback& progress,
                                          const TextCallback& warning)>
        scanAll;
    // The project folder scan: (project folders) -> findings and warnings.
    std::function<ProjectScanResult(const std::vector<std::string>& folders)> discoverProjects;
    // The cleanup engine: (findings, method, acknowledged artifacts, progress) -> result.
    std::function<CleanupResult(const std::vector<FolderItem>&, RemovalMethod, bool acknowledgedArtifacts,
                                const CleanupProgress& progress)>
        removeItems;
    // The start-up volume figures.
    std::function<DiskSpaceInfo()> currentDiskSpace;
    // The user's stored settings.
    std::shared_ptr<SettingsStore> settings;
};

}  // namespace klarvesta
