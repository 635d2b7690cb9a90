/*
 * Entry point of project output detection. It resolves the project folder once into an
 * OutputProject that every rule shares, reads the dependency names from the package manifest and
 * runs only the web rules whose dependency is listed. It then runs the Android rules when the
 * folder is an Android module, and the Xcode rules when a top-level entry is an Xcode project. All
 * rules append into one BuildOutputDiscovery, whose claimed paths keep one output from being
 * reported by two rules. packageManifestSelection limits what is read of package.json to what
 * these checks use.
 */
#include "discovery/ProjectOutputDetectorInternal.h"

#include "discovery/RunningToolMonitor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta {

using namespace project_output;

namespace {

// The leading space is needed because subtitle() appends this text right after the advice
// sentence.
constexpr const char* kRunningNote = " Running tools could not be checked; close all tools using this project first.";

// The dependencies whose build outputs detection looks for.
constexpr const char* kNextDependency = "next";
constexpr const char* kViteDependency = "vite";
constexpr const char* kReactScriptsDependency = "react-scripts";
// Both sections are merged, so a package listed under either one enables its rule.
constexpr const char* kDependencySections[] = {"dependencies", "devDependencies"};

// A missing or non-object section adds nothing; only the keys are taken, and version strings are
// never read.
void addKeys(const json::Json& manifest, const char* section, std::set<std::string>& names) {
    auto it = manifest.find(section);
    if (it == manifest.end() || !it->is_object()) return;
    for (const auto& entry : it->items()) names.insert(entry.key());
}

// Keys of "dependencies" and "devDependencies".
std::set<std::string> dependencyNames(const std::optional<json::Json>& packageManifest) {
    std::set<std::string> names;
    // An absent or non-object manifest gives an empty set, so no web rule runs; the Android and
    // Xcode checks below still run.
    if (!packageManifest || !packageManifest->is_object()) return names;
    for (const char* section : kDependencySections) addKeys(*packageManifest, section, names);
    return names;
}

OutputProject makeOutputProject(const std::string& projectFolder, const std::optional<json::Json>& packageManifest,
                                const ProcessListing& runningToolDirectories, const fs::MountTable& mounts) {
    // Resolved once here; every later containment and mount lookup compares against this form, so
    // it must not be recomputed per rule.
    const std::string path = paths::resolveSymlinks(projectFolder);
    return OutputProject{.path = path,
                         .name = projectName(path, packageManifest),
                         .runningNote = runningToolDirectories.isAvailable() ? "" : kRunningNote,
                         .restriction = RunningToolMonitor::restriction(path, runningToolDirectories),
                         .mounts = mounts};
}

// Every entry of the project folder, hidden ones included, in listing order.
std::vector<std::string> projectEntries(const std::string& projectPath) {
    std::vector<std::string> entries;
    auto listing = fs::listDirectory(projectPath, /*includeHidden=*/true);
    // An unreadable folder yields no entries, so the Xcode check below finds no project rather
    // than failing.
    if (!listing) return entries;
    for (const auto& entry : *listing) entries.push_back(paths::append(projectPath, entry.name));
    return entries;
}

}  // namespace

BuildOutputDiscovery project_output::detect(const std::string& projectFolder,
                                            const std::optional<json::Json>& packageManifest,
                                            const ProcessListing& runningToolDirectories,
                                            const fs::MountTable& mounts) {
    const OutputProject project = makeOutputProject(projectFolder, packageManifest, runningToolDirectories, mounts);
    BuildOutputDiscovery collector;
    const auto dependencies = dependencyNames(packageManifest);
    // The rule order matters: because appendOutput claims paths, the first rule to report a path
    // keeps it. For example, if next.config sets distDir to "dist" and Vite's evidence is also
    // there, the Next.js finding is kept.
    if (dependencies.count(kNextDependency)) detectNextOutputs(project, collector);
    if (dependencies.count(kViteDependency)) detectViteOutputs(project, collector);
    if (dependencies.count(kReactScriptsDependency)) detectReactOutput(project, collector);
    // The Android and Xcode checks depend on the folder contents, not on the manifest.
    if (isAndroidModule(project.path)) {
        detectDebugApkOutputs(project, collector);
        detectAndroidIntermediates(project, collector);
    }
    if (containsXcodeProject(projectEntries(project.path))) {
        detectXcodeIntermediates(project, collector);
        detectDistributionArtifacts(project, collector);
    }
    return collector;
}

json::Selection project_output::packageManifestSelection() {
    // Only the named members are kept: under each dependency section, just the three tool entries,
    // each kept whole.
    json::Selection dependencies = json::Selection::parts();
    for (const char* name : {kNextDependency, kViteDependency, kReactScriptsDependency})
        dependencies.member(name, json::Selection::whole());
    json::Selection manifest = json::Selection::parts();
    manifest.member("name", json::Selection::whole());
    for (const char* section : kDependencySections) manifest.member(section, dependencies);
    return manifest;
}

std::string project_output::projectName(const std::string& resolvedFolder,
                                        const std::optional<json::Json>& packageManifest) {
    // When the manifest has no usable "name" text, the folder's last component is used; for
    // example, /work/shop gives "shop".
    if (packageManifest) {
        if (auto name = json::stringFor(*packageManifest, "name")) return *name;
    }
    return paths::lastComponent(resolvedFolder);
}

}  // namespace klarvesta
