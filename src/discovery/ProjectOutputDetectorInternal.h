#pragma once
// Helpers shared by the files of the project output detector (see ProjectOutputDetector.h).
// Not for other layers: they call ProjectOutputDetector::detect().
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "discovery/ProjectOutputDetector.h"
#include "model/FindingKind.h"
#include "model/Refusal.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"
#include "platform/ReadLimits.h"

namespace klarvesta::project_output {

// Values fixed once per detection and shared by every finding of the project.
struct OutputProject {
    std::string path;  // the project folder, links resolved
    std::string name;
    std::string runningNote;                 // "" unless the running-tool check failed
    std::optional<Refusal> restriction;      // set on every finding of the project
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
