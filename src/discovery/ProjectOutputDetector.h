#pragma once
// Finds the generated outputs inside one recognised project folder: web build folders
// (Next.js, Vite, React), Android debug outputs, Xcode build intermediates and the
// distribution artifacts next to an Xcode project. Every output needs the evidence its
// framework's build writes; a folder name alone never counts. Reads files only.
//
// The implementation is split by subject; its shared helpers are declared in
// ProjectOutputDetectorInternal.h:
//   ProjectOutputDetector.cpp         entry and per-project values
//   ProjectOutputDetectorFinding.cpp  the shared rule that turns an output into a finding
//   ProjectOutputDetectorFiles.cpp    small-file readers and link-aware type tests
//   ProjectOutputDetectorWeb.cpp      Next.js, Vite and React rules
//   ProjectOutputDetectorAndroid.cpp  Android debug APK outputs and debug intermediates
//   ProjectOutputDetectorXcode.cpp    Xcode intermediates and distribution artifacts
#include <optional>
#include <set>
#include <string>

#include "discovery/DiscoveryResult.h"
#include "model/ProcessListing.h"
#include "platform/Json.h"

namespace klarvesta {

// What one detection found: findings in the order found, warnings in the order produced,
// and the standardised path of every reported output (claimed, so it is reported once).
struct BuildOutputDiscovery : DiscoveryResult {
    std::set<std::string> outputPaths;
};

class ProjectOutputDetector {
public:
    // Ends the subtitle of a finding whose size could be measured only in part.
    static constexpr const char* kPartialSizeNote = " Size is partial: some files could not be read.";

    [[nodiscard]] static BuildOutputDiscovery detect(const std::string& projectFolder,
                                                     const std::optional<json::Json>& packageManifest,
                                                     const ProcessListing& runningToolDirectories);
    // The text under "name" of the manifest, else the last component of the resolved folder.
    [[nodiscard]] static std::string projectName(const std::string& resolvedFolder,
                                                 const std::optional<json::Json>& packageManifest);
};

}  // namespace klarvesta
