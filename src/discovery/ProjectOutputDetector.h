#pragma once
// Finds the generated outputs inside one recognised project folder: web build folders
// (Next.js, Vite, React), Android debug outputs, Xcode build intermediates and the
// distribution artifacts next to an Xcode project. Every output needs the evidence its
// framework's build writes; a folder name alone never counts. Reads files only.
//
// The implementation is split by subject:
//   ProjectOutputDetector.cpp         entry and per-project values
//   ProjectOutputDetectorFinding.cpp  the shared rule that turns an output into a finding
//   ProjectOutputDetectorFiles.cpp    small-file readers and link-aware type tests
//   ProjectOutputDetectorWeb.cpp      Next.js, Vite and React rules
//   ProjectOutputDetectorAndroid.cpp  Android debug APK outputs and debug intermediates
//   ProjectOutputDetectorXcode.cpp    Xcode intermediates and distribution artifacts
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "discovery/RunningToolMonitor.h"
#include "model/FindingKind.h"
#include "model/FolderItem.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"

namespace klarvesta {

// What one detection found.
struct BuildOutputDiscovery {
    std::vector<FolderItem> items;      // in the order found
    std::vector<std::string> warnings;  // in the order produced
    std::set<std::string> outputPaths;  // standardised paths of every reported output (claimed)
};

// Values fixed once per detection and shared by every finding of the project.
struct OutputProject {
    std::string path;  // the project folder, links resolved
    std::string name;
    std::string runningNote;                // "" unless the running-tool check failed
    std::optional<std::string> restriction;  // set on every finding of the project
};

// The type a caller asks isNonLinked() about.
enum class ItemFlag { directory, regularFile };

class ProjectOutputDetector {
public:
    // Files at or above this size are never read as configuration, manifest or Gradle files.
    static constexpr std::size_t kSmallFileLimit = 2'000'000;
    // Upper bound for property lists of archives and applications.
    static constexpr std::size_t kPropertyListLimit = 16 * 1024 * 1024;
    // Ends the subtitle of a finding whose size could be measured only in part.
    static constexpr const char* kPartialSizeNote = " Size is partial: some files could not be read.";

    // --- Entry (ProjectOutputDetector.cpp) ---
    static BuildOutputDiscovery detect(const std::string& projectFolder,
                                       const std::optional<json::Json>& packageManifest,
                                       const RunningToolDirectories& runningToolDirectories);
    // The text under "name" of the manifest, else the last component of the resolved folder.
    static std::string projectName(const std::string& resolvedFolder, const std::optional<json::Json>& packageManifest);
    // Keys of "dependencies" and "devDependencies".
    static std::set<std::string> dependencyNames(const std::optional<json::Json>& packageManifest);

    // --- Shared output rule (ProjectOutputDetectorFinding.cpp) ---
    // Appends at most one finding for `candidate` and claims its path: only for an unlinked
    // item strictly inside the project, not yet claimed, with a snapshot and a size above 0.
    static void appendOutput(const std::string& candidate, const std::string& label, const std::string& reason,
                             FindingKind kind, const OutputProject& project, BuildOutputDiscovery& collector);
    static void appendDistributionArtifact(const std::string& candidate, const std::string& label,
                                           const OutputProject& project, BuildOutputDiscovery& collector);

    // --- Small files (ProjectOutputDetectorFiles.cpp) ---
    // The text of an unlinked regular file below kSmallFileLimit bytes that is valid UTF-8.
    static std::optional<std::string> readSmallTextFile(const std::string& path);
    // The JSON object held by such a file; nothing for any other JSON value.
    static std::optional<json::Json> readJSONDictionary(const std::string& path);
    // The dictionary held by an unlinked regular property-list file (XML or binary).
    static std::optional<plist::Value> readPropertyListDictionary(const std::string& path);
    // True when the item has the type `flag` and is not a symbolic link.
    static bool isNonLinked(const std::string& path, ItemFlag flag);

    // --- Web rules (ProjectOutputDetectorWeb.cpp) ---
    static void detectNextOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
    static void detectViteOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
    static void detectReactOutput(const OutputProject& project, BuildOutputDiscovery& collector);
    // The single literal value of `key` ("distDir", "outDir") in a configuration text;
    // nothing when there is no match, more than one, or an unsafe value.
    static std::optional<std::string> customOutputDirectory(const std::string& key, const std::string& text);
    static bool isNextBuildOutput(const std::string& candidate);
    static bool isViteBuildOutput(const std::string& candidate);

    // --- Android (ProjectOutputDetectorAndroid.cpp) ---
    static bool isAndroidModule(const std::string& projectPath);
    static void detectDebugApkOutputs(const OutputProject& project, BuildOutputDiscovery& collector);
    static void detectAndroidIntermediates(const OutputProject& project, BuildOutputDiscovery& collector);
    // One entry of "elements": names an existing unlinked ".apk" file beside the metadata file.
    static bool isDebugAPKElement(const json::Json& element, const std::string& metadataPath);

    // --- Xcode (ProjectOutputDetectorXcode.cpp) ---
    // True when one of the paths ends in ".xcodeproj" and holds an unlinked project.pbxproj.
    static bool containsXcodeProject(const std::vector<std::string>& entries);
    static void detectXcodeIntermediates(const OutputProject& project, BuildOutputDiscovery& collector);
    static void detectDistributionArtifacts(const OutputProject& project, BuildOutputDiscovery& collector);
    using ArtifactReport = std::function<void(const std::string& path, const std::string& label)>;
    // Reports archives, debug symbols, exported applications and distribution files in
    // `folder`, descending into the named build folders up to depth 2.
    static void collectDistributionArtifacts(const std::string& folder, int depth, const ArtifactReport& report);
};

}  // namespace klarvesta
