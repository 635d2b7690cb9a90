#pragma once
// The project output detector: finds the generated outputs inside one recognised project
// folder: web build folders (Next.js, Vite, React), Android debug outputs, Xcode build
// intermediates and the distribution artifacts next to an Xcode project. Every output needs
// the evidence its framework's build writes; a folder name alone never counts. Reads files only.
// A place that the mount table lists as a mount point, or that lies below one inside the
// project, is never looked at: a network or FUSE mount whose server no longer answers would
// hang the scan.
// The project scan (see ProjectScanner.h) hands it every project it recognises; not for
// other layers: they call ProjectScanner::scanProjects().
//
// The implementation is split by subject:
//   ProjectOutputDetector.cpp         entry and per-project values
//   ProjectOutputDetectorFinding.cpp  the shared rule that turns an output into a finding
//   ProjectOutputDetectorFiles.cpp    small-file readers and link-aware type tests
//   ProjectOutputDetectorWeb.cpp      Next.js, Vite and React rules
//   ProjectOutputDetectorAndroid.cpp  Android debug APK outputs and debug intermediates
//   ProjectOutputDetectorXcode.cpp    Xcode intermediates and distribution artifacts
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/FindingKind.h"
#include "model/ProcessListing.h"
#include "model/Refusal.h"
#include "platform/Json.h"
#include "platform/MountTable.h"
#include "platform/PropertyList.h"
#include "platform/ReadLimits.h"

namespace klarvesta::project_output {

// What one detection found: findings in the order found, warnings in the order produced,
// and the standardised path of every reported output (claimed, so it is reported once).
struct BuildOutputDiscovery : DiscoveryResult {
    std::set<std::string> outputPaths;
};

// --- Entry (ProjectOutputDetector.cpp) ---
// The outputs of one project folder; every finding carries the running-tool restriction
// of the project, or a note when the listing is unavailable. `mounts` is the scan's mount
// table; a detection called alone reads its own.
[[nodiscard]] BuildOutputDiscovery detect(const std::string& projectFolder,
                                          const std::optional<json::Json>& packageManifest,
                                          const ProcessListing& runningToolDirectories,
                                          const fs::MountTable& mounts);
// What detection reads of a package.json: the text under "name" and, of "dependencies" and
// "devDependencies", the entries of the tools whose outputs it looks for.
[[nodiscard]] json::Selection packageManifestSelection();
// The text under "name" of the manifest, else the last component of the resolved folder.
[[nodiscard]] std::string projectName(const std::string& resolvedFolder,
                                      const std::optional<json::Json>& packageManifest);

// Values fixed once per detection and shared by every finding of the project.
struct OutputProject {
    std::string path;  // the project folder, links resolved
    std::string name;
    std::string runningNote;                 // "" unless the running-tool check failed
    std::optional<Refusal> restriction;      // set on every finding of the project
    const fs::MountTable& mounts;            // the scan's mount table
};

// The type a caller asks isNonLinked() about.
enum class ItemFlag { directory, regularFile };

// --- Shared output rule (ProjectOutputDetectorFinding.cpp) ---
// Appends at most one finding for `candidate` and claims its path: only for an unlinked
// item strictly inside the project, not yet claimed, with a snapshot and a size above 0.
void appendOutput(const std::string& candidate, const std::string& label, const std::string& reason,
                  FindingKind kind, const OutputProject& project, BuildOutputDiscovery& collector);
void appendDistributionArtifact(const std::string& candidate, const std::string& label,
                                const OutputProject& project, BuildOutputDiscovery& collector);
// True when the mount table lists a mount point at `path` or at a folder between the project
// folder and it. The folders are looked up from the project folder down, each before anything
// below it is resolved, so a hung mount is met in the table before it is looked at.
[[nodiscard]] bool isOnMountPoint(const std::string& path, const OutputProject& project);

// --- Small files (ProjectOutputDetectorFiles.cpp) ---
// The text of an unlinked regular file below read_limits::kProjectSmallFileBytes bytes that is valid UTF-8.
[[nodiscard]] std::optional<std::string> readSmallTextFile(const std::string& path);
// The JSON object held by such a file; nothing for any other JSON value.
[[nodiscard]] std::optional<json::Json> readJSONDictionary(const std::string& path);
// The dictionary held by an unlinked regular property-list file (XML or binary).
[[nodiscard]] std::optional<plist::Value> readPropertyListDictionary(const std::string& path);
// True when the item has the type `flag` and is not a symbolic link.
[[nodiscard]] bool isNonLinked(const std::string& path, ItemFlag flag);

// --- Web rules (ProjectOutputDetectorWeb.cpp) ---
void detectNextOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
void detectViteOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
void detectReactOutput(const OutputProject& project, BuildOutputDiscovery& collector);
// The single literal value of `key` ("distDir", "outDir") in a configuration text;
// nothing when there is no match, more than one, or an unsafe value.
[[nodiscard]] std::optional<std::string> customOutputDirectory(const std::string& key, const std::string& text);
[[nodiscard]] bool isViteBuildOutput(const std::string& candidate);

// --- Android (ProjectOutputDetectorAndroid.cpp) ---
[[nodiscard]] bool isAndroidModule(const std::string& projectPath);
void detectDebugApkOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
void detectAndroidIntermediates(const OutputProject& project, BuildOutputDiscovery& collector);
// One entry of "elements": names an existing unlinked ".apk" file beside the metadata file.
[[nodiscard]] bool isDebugAPKElement(const json::Json& element, const std::string& metadataPath);

// --- Xcode (ProjectOutputDetectorXcode.cpp) ---
// True when one of the paths ends in ".xcodeproj" and holds an unlinked project.pbxproj.
[[nodiscard]] bool containsXcodeProject(const std::vector<std::string>& entries);
void detectXcodeIntermediates(const OutputProject& project, BuildOutputDiscovery& collector);
void detectDistributionArtifacts(const OutputProject& project, BuildOutputDiscovery& collector);

}  // namespace klarvesta::project_output
