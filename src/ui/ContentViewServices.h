#pragma once
// The work the main window model drives, behind an interface so that the window model does
// not depend on how scans and cleanups are built (DefaultContentViewServices in
// DefaultContentViewServices.h wires the real ones; tests hand in their own). The scan and cleanup
// functions run on a worker thread.
#include <string>
#include <vector>

#include "cleanup/Cleaner.h"
#include "cleanup/CleanupResult.h"
#include "discovery/DiscoveryResult.h"
#include "model/AdobeCache.h"
#include "model/DiskSpaceInfo.h"
#include "model/FolderItem.h"
#include "scan/Scanner.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

class ContentViewServices {
public:
    using TextCallback = Scanner::TextCallback;
    using CleanupProgress = klarvesta::CleanupProgress;

    virtual ~ContentViewServices() = default;

    // The system scan pipeline: (Adobe cache folders, progress, warning) -> findings.
    virtual std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>& locations,
                                            const TextCallback& progress, const TextCallback& warning) const = 0;
    // The project folder scan: (project folders) -> findings and warnings.
    virtual DiscoveryResult discoverProjects(const std::vector<std::string>& folders) const = 0;
    // The cleanup engine: (findings, method, acknowledged artifacts, progress) -> result.
    virtual CleanupResult removeItems(const std::vector<FolderItem>& items, RemovalMethod method,
                                      bool acknowledgedArtifacts, const CleanupProgress& progress) const = 0;
    // The start-up volume figures.
    virtual DiskSpaceInfo currentDiskSpace() const = 0;
    // The user's stored settings; read and written on the window model's thread.
    virtual SettingsStore& settings() const = 0;
};

}  // namespace klarvesta
