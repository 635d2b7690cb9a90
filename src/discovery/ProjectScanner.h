#pragma once
// Walks the folders the user chose as project folders, finds the projects inside them at any
// depth and reports their generated outputs, distribution artifacts and installed
// dependency folders. Reads the file system only.
//
// Helpers shared by these files are declared in ProjectScannerInternal.h; the output detector
// that every recognised project is handed to is declared in ProjectOutputDetectorInternal.h.
//   ProjectScanner.cpp              the walk and project recognition
//   ProjectScannerDependencies.cpp  "node_modules" findings and the reinstall hint
//   ProjectScannerResult.cpp        end processing: outer findings win, path order
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "platform/MountTable.h"

namespace klarvesta {

class ProjectScanner {
public:
    // Scans every chosen folder in list order, with one running-tool check for the whole scan.
    // Findings sorted by path; warnings in the order they arose. Callers keep it off the
    // user-interface thread. A "node_modules" folder or a generated output that `mounts` lists
    // as a mount point (an output also when it lies below one) is never looked at and gives
    // no finding.
    [[nodiscard]] static DiscoveryResult scanProjects(const std::vector<std::string>& folders,
                                                      const fs::MountTable& mounts);
};

}  // namespace klarvesta
