/*
 * Finds Xcode build output in a recognised project. detectXcodeIntermediates reports each fixed
 * intermediates folder that is a real directory and not on a mount point.
 * detectDistributionArtifacts walks the artifact roots for archives, debug symbols, exported apps
 * and distribution files. The walk lists non-hidden children, skips links and listed mount points,
 * reports a match without entering it, and enters only the named build folders until the depth
 * limit. Each match goes through one report callback to appendDistributionArtifact.
 * containsXcodeProject checks an entry list for a project bundle that holds a real project.pbxproj
 * file.
 */
#include "discovery/ProjectOutputDetectorInternal.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace klarvesta::project_output {
namespace {

constexpr std::array<const char*, 2> kIntermediateFolders = {"build/Build/Intermediates.noindex",
                                                            "build/Intermediates.noindex"};
// The "build" root never reaches build/Build/Products, because "Build" is not a walk folder, so
// that folder needs a root of its own.
constexpr std::array<const char*, 3> kArtifactRoots = {"dist", "build", "build/Build/Products"};
// Names are compared exactly and case-sensitively, so "debug" or "Release-iphonesimulator" is not
// entered.
constexpr std::array<std::string_view, 7> kWalkFolders = {
    "Debug", "Release", "Debug-iphoneos", "Debug-iphonesimulator", "Release-iphoneos", "Products", "Archives"};
// A root and at most two levels of walk folders below it are listed.
constexpr int kArtifactDepthLimit = 2;

constexpr const char* kIntermediatesLabel = "Xcode build intermediates";
constexpr const char* kIntermediatesReason = "Adjacent Xcode project and generated intermediates directory detected.";

bool isWalkFolder(const std::string& name) {
    return std::find(kWalkFolders.begin(), kWalkFolders.end(), name) != kWalkFolders.end();
}

bool isArchive(const std::string& path) {
    // The extension must be exactly "xcarchive", and the bundle counts only when its Info.plist
    // reads as a dictionary holding ArchiveVersion.
    if (paths::extension(path) != "xcarchive") return false;
    auto info = readPropertyListDictionary(paths::append(path, "Info.plist"));
    return info && info->find("ArchiveVersion") != nullptr;
}

bool isDebugSymbols(const std::string& path) {
    // Unlike the other checks, the extension is lowercased first, so "dSYM" and "dsym" both match,
    // but only with a real DWARF folder inside.
    return text::lowercased(paths::extension(path)) == "dsym" &&
           isNonLinked(paths::append(path, "Contents/Resources/DWARF"), ItemFlag::directory);
}

bool isExportedApp(const std::string& path) {
    if (paths::extension(path) != "app") return false;
    auto info = readPropertyListDictionary(paths::append(path, "Contents/Info.plist"));
    // The macOS bundle layout is tried first, then the iOS layout with Info.plist at the bundle
    // root.
    if (!info) info = readPropertyListDictionary(paths::append(path, "Info.plist"));
    return info && info->stringFor("CFBundleExecutable").has_value();
}

bool isDistributionFile(const std::string& path) {
    const std::string extension = text::lowercased(paths::extension(path));
    return (extension == "ipa" || extension == "dmg" || extension == "pkg") &&
           isNonLinked(path, ItemFlag::regularFile);
}

// The label of the artifact at `path`, or nothing.
std::optional<std::string> artifactLabel(const std::string& path) {
    const std::string name = paths::lastComponent(path);
    // The first check that matches sets the label. A "X.xcarchive" folder without ArchiveVersion
    // fails the other extension checks as well, so it gets no label.
    if (isArchive(path)) return "Xcode archive: " + name;
    if (isDebugSymbols(path)) return "Debug symbols: " + name;
    if (isExportedApp(path)) return "Exported app: " + name;
    if (isDistributionFile(path)) return "Distribution file: " + name;
    return std::nullopt;
}

using ArtifactReport = std::function<void(const std::string& path, const std::string& label)>;

// Reports archives, debug symbols, exported applications and distribution files in
// `folder`, descending into the named build folders up to depth 2.
void collectDistributionArtifacts(const std::string& folder, int depth, const OutputProject& project,
                                  const ArtifactReport& report) {
    // Depth is 0 at a root. For dist/Debug/Release at depth 2 the children are listed, but a walk
    // folder inside it returns here at depth 3.
    if (depth > kArtifactDepthLimit || isOnMountPoint(folder, project)) return;
    auto children = fs::listDirectory(folder, /*includeHidden=*/false);
    if (!children) return;
    for (const auto& child : *children) {
        if (child.type == fs::ItemType::symlink) continue;
        const std::string path = paths::append(folder, child.name);
        // Each child is checked against the mount table before being probed, in addition to the
        // mount check on the folder itself.
        if (project.mounts.listsMountPointAt(path)) continue;
        // A labelled artifact is reported and never entered, so nothing inside an archive or app
        // is reported separately.
        if (auto label = artifactLabel(path)) {
            report(path, *label);
        } else if (paths::extension(child.name).empty() && isWalkFolder(child.name) &&
                   isNonLinked(path, ItemFlag::directory)) {
            // Only a folder with no extension, a walk-folder name and a real directory is entered.
            collectDistributionArtifacts(path, depth + 1, project, report);
        }
    }
}

}  // namespace

bool containsXcodeProject(const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        if (paths::extension(entry) != "xcodeproj") continue;
        if (isNonLinked(paths::append(entry, "project.pbxproj"), ItemFlag::regularFile)) return true;
    }
    return false;
}

void detectXcodeIntermediates(const OutputProject& project, BuildOutputDiscovery& collector) {
    for (const char* folder : kIntermediateFolders) {
        const std::string candidate = paths::append(project.path, folder);
        // Both intermediates folders are checked independently, so a project can report two
        // findings.
        if (!isOnMountPoint(candidate, project) && isNonLinked(candidate, ItemFlag::directory))
            appendOutput(candidate, kIntermediatesLabel, kIntermediatesReason, FindingKind::buildOutput, project,
                         collector);
    }
}

void detectDistributionArtifacts(const OutputProject& project, BuildOutputDiscovery& collector) {
    // The lambda captures project and collector by reference, so it is used only during this call.
    const ArtifactReport report = [&](const std::string& path, const std::string& label) {
        appendDistributionArtifact(path, label, project, collector);
    };
    for (const char* root : kArtifactRoots)
        collectDistributionArtifacts(paths::append(project.path, root), 0, project, report);
}

}  // namespace klarvesta::project_output
