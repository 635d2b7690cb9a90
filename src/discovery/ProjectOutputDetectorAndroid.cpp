/*
 * Android detection. A folder counts as an Android module when a Gradle build file names an
 * Android plugin, or when a Gradle file exists and src/main/AndroidManifest.xml holds a manifest
 * element. For such a module, the APK rule walks build/outputs/apk for output-metadata.json files
 * whose variant ends in "debug" and whose every element names an APK beside it, and it reports the
 * folder holding that metadata. The intermediates rule reports fixed debug-only build folders that
 * are real directories. Both rules pass through appendOutput, which applies the shared mount,
 * link, containment and claim checks.
 */
#include "discovery/ProjectOutputDetectorInternal.h"

#include <array>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta::project_output {
namespace {

// Both files are read when present; either one can supply the plugin marker.
constexpr std::array<const char*, 2> kGradleFiles = {"build.gradle", "build.gradle.kts"};
// A plain substring search, so a marker that appears anywhere in the text counts, comments
// included.
constexpr std::array<const char*, 3> kPluginMarkers = {"com.android.application", "com.android.library",
                                                       "libs.plugins.android"};
constexpr const char* kManifest = "src/main/AndroidManifest.xml";
constexpr const char* kApkOutputs = "build/outputs/apk";
constexpr const char* kMetadataName = "output-metadata.json";
// Metadata files are looked for at depths 1 to 4 below the APK output folder.
constexpr int kMetadataDepthLimit = 5;
constexpr std::array<const char*, 4> kDebugIntermediates = {
    "build/intermediates/javac/debug", "build/intermediates/dex/debug", "build/intermediates/merged_res/debug",
    "build/tmp/kotlin-classes/debug"};

constexpr const char* kApkReason = "Android module and debug APK output metadata detected. Release variants are excluded.";
constexpr const char* kIntermediatesLabel = "Android debug intermediates";
constexpr const char* kIntermediatesReason = "Android module and standard debug-only build location detected.";

// The array size is fixed at 3 to match kPluginMarkers.
bool containsAny(const std::string& text, const std::array<const char*, 3>& markers) {
    for (const char* marker : markers)
        if (text.find(marker) != std::string::npos) return true;
    return false;
}

// The variant name of a metadata file that describes debug APKs only; nothing otherwise.
std::optional<std::string> debugApkVariant(const json::Json& metadata, const std::string& metadataPath) {
    auto variant = json::stringFor(metadata, "variantName");
    // The suffix test ignores case: "freeDebug" and "debug" pass, while "release" and
    // "debugRelease" fail.
    if (!variant || !text::lowercased(*variant).ends_with("debug")) return std::nullopt;
    auto artifactType = metadata.find("artifactType");
    // The "type" text must equal "APK" exactly; a missing type compares unequal and rejects the
    // file.
    if (artifactType == metadata.end() || json::stringFor(*artifactType, "type") != std::optional<std::string>("APK"))
        return std::nullopt;
    auto elements = metadata.find("elements");
    // An empty array is refused, so metadata that lists no files never qualifies.
    if (elements == metadata.end() || !elements->is_array() || elements->empty()) return std::nullopt;
    // All or nothing: one element that is not an object, or that names no valid APK, rejects the
    // whole metadata file.
    for (const auto& element : *elements)
        if (!element.is_object() || !isDebugAPKElement(element, metadataPath))
            return std::nullopt;
    return variant;
}

}  // namespace

bool isAndroidModule(const std::string& projectPath) {
    // readAny tells "no Gradle file at all" apart from "Gradle file without a plugin marker".
    bool readAny = false;
    bool hasPlugin = false;
    for (const char* gradleFile : kGradleFiles) {
        auto text = readSmallTextFile(paths::append(projectPath, gradleFile));
        if (!text) continue;
        readAny = true;
        hasPlugin = hasPlugin || containsAny(*text, kPluginMarkers);
    }
    // Without a readable Gradle file the folder is not a module, even when a manifest exists.
    if (!readAny) return false;
    if (hasPlugin) return true;
    // The manifest is consulted only when Gradle files were read but none named a plugin.
    auto manifest = readSmallTextFile(paths::append(projectPath, kManifest));
    return manifest && manifest->find("<manifest") != std::string::npos;
}

void detectDebugApkOutputs(const OutputProject& project, BuildOutputDiscovery& collector) {
    const std::string apkOutputs = paths::append(project.path, kApkOutputs);
    // The output root is checked against the mount table before the walk can enter it.
    if (isOnMountPoint(apkOutputs, project)) return;
    fs::WalkOptions options;
    options.includeHidden = false;
    options.wantInfo = false;
    fs::walk(
        apkOutputs, options,
        [&](const fs::WalkEntry& entry) {
            // Links are never followed, and the depth cut-off skips whole subtrees, which bounds
            // the walk.
            if (entry.type == fs::ItemType::symlink || entry.depth >= kMetadataDepthLimit)
                return fs::WalkAction::skipDescendants;
            if (entry.name != kMetadataName) return fs::WalkAction::proceed;
            auto metadata = readJSONDictionary(entry.path);
            if (!metadata) return fs::WalkAction::proceed;
            if (auto variant = debugApkVariant(*metadata, entry.path))
                appendOutput(paths::parent(entry.path), "Android " + *variant + " APK output", kApkReason,
                             FindingKind::androidDebugOutput, project, collector);
            return fs::WalkAction::proceed;
        },
        [](const std::string&, int) { return true; });
}

void detectAndroidIntermediates(const OutputProject& project, BuildOutputDiscovery& collector) {
    for (const char* folder : kDebugIntermediates) {
        const std::string candidate = paths::append(project.path, folder);
        // The mount check comes first, so isNonLinked never touches a folder on a mount.
        if (!isOnMountPoint(candidate, project) && isNonLinked(candidate, ItemFlag::directory))
            appendOutput(candidate, kIntermediatesLabel, kIntermediatesReason, FindingKind::androidDebugOutput, project,
                         collector);
    }
}

bool isDebugAPKElement(const json::Json& element, const std::string& metadataPath) {
    auto outputFile = json::stringFor(element, "outputFile");
    // Only a bare file name is accepted; a name with '/' could point outside the metadata's
    // folder.
    if (!outputFile || outputFile->find('/') != std::string::npos || !outputFile->ends_with(".apk")) return false;
    return isNonLinked(paths::append(paths::parent(metadataPath), *outputFile), ItemFlag::regularFile);
}

}  // namespace klarvesta::project_output
