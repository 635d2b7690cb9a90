// The plug-in folders and the walk over them.
#include "discovery/AudioPluginScanner.h"
#include "discovery/AudioPluginScannerInternal.h"

#include <set>
#include <system_error>

#include "model/AllocatedSize.h"
#include "model/FindingSort.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta {
namespace {

// Each warning is this prefix followed by the path concerned.
constexpr const char* kLinkedLocationWarning = "Skipped linked plugin location: ";
constexpr const char* kUnreadableLocationWarning = "Could not read plugin location: ";
constexpr const char* kLinkedBundleWarning = "Skipped linked plugin bundle: ";
constexpr const char* kUnreadableSubfolderWarning = "Could not read plugin subfolder: ";

// `relativePath` is relative to a Library folder.
struct PluginFolder {
    const char* relativePath;
    AudioPluginFormat format;
};

// This order is the walk order of the folders within each library.
constexpr PluginFolder kPluginFolders[] = {
    {"Audio/Plug-Ins/Components", AudioPluginFormat::au},
    {"Audio/Plug-Ins/VST", AudioPluginFormat::vst2},
    {"Audio/Plug-Ins/VST3", AudioPluginFormat::vst3},
    {"Application Support/Avid/Audio/Plug-Ins", AudioPluginFormat::aax},
};

// One call's walk: the visited set, the findings, warnings and identities belong to it.
class PluginWalk {
public:
    // `mounts` is held by reference and must outlive the walk.
    PluginWalk(bool includeItems, const fs::MountTable& mounts) : includeItems_(includeItems), mounts_(mounts) {}

    void walkLocation(const audio_plugin::Location& location);
    AudioPluginScanResult finish();

private:
    fs::WalkAction visit(const fs::WalkEntry& entry, const audio_plugin::Location& location);
    void inspectBundle(const std::string& bundlePath, const audio_plugin::Location& location);

    bool includeItems_;
    const fs::MountTable& mounts_;
    // Shared by every location of one walk, so a directory reached again is neither inspected nor
    // entered twice.
    std::set<std::string> visited_;
    // Kept apart from result_.items until finish() resolves the group keys.
    std::vector<FolderItem> findings_;
    AudioPluginScanResult result_;
};

void PluginWalk::walkLocation(const audio_plugin::Location& location) {
    const std::string path = paths::standardize(location.url);
    // A missing location is skipped without a warning.
    if (!fs::exists(path)) return;
    // If any component of the location is a link, the location is reported and not walked.
    if (path != paths::resolveSymlinks(path)) {
        result_.warnings.push_back(kLinkedLocationWarning + path);
        return;
    }
    // The location holds no link and the walk enters none, so every path it gives is resolved.
    // Entries come last name first, as a last-in, first-out work list fed with each listing
    // takes them.
    fs::WalkOptions options;
    options.includeHidden = false;
    options.wantInfo = false;
    options.lastNameFirst = true;
    fs::walk(
        path, options, [&](const fs::WalkEntry& entry) { return visit(entry, location); },
        [&](const std::string& folder, int error) {
            // Only the location itself gets the system's error message; an unreadable subfolder is
            // reported by path alone.
            if (folder == path)
                result_.warnings.push_back(kUnreadableLocationWarning + path + ". " +
                                           std::generic_category().message(error));
            else
                result_.warnings.push_back(kUnreadableSubfolderWarning + folder);
            return true;
        });
}

fs::WalkAction PluginWalk::visit(const fs::WalkEntry& entry, const audio_plugin::Location& location) {
    const std::string bundleExt = bundleExtension(location.format);
    // The extension is lowercased, so "Reverb.VST3" still counts as a VST3 bundle.
    const std::string ext = text::lowercased(paths::extension(entry.name));
    // A link is never followed. It is reported only when its name looks like a bundle of this
    // location's format.
    if (entry.type == fs::ItemType::symlink) {
        if (ext == bundleExt) result_.warnings.push_back(kLinkedBundleWarning + entry.path);
        return fs::WalkAction::skipDescendants;
    }
    // Plain files and directories already visited are passed over.
    if (entry.type != fs::ItemType::directory || !visited_.insert(entry.path).second)
        return fs::WalkAction::skipDescendants;
    // A folder with another extension is neither a bundle here nor entered.
    if (!ext.empty() && ext != bundleExt) return fs::WalkAction::skipDescendants;
    // Another file system mounted here is not looked at, so the folder or bundle goes
    // uninspected: whether it holds an installed plug-in cannot be told.
    if (entry.isMountPoint || mounts_.listsMountPointAt(entry.path)) {
        result_.warnings.push_back(kUnreadableSubfolderWarning + entry.path);
        return fs::WalkAction::skipDescendants;
    }
    // A bundle is inspected but not entered, so a bundle nested inside it is not found.
    if (ext == bundleExt) {
        inspectBundle(entry.path, location);
        return fs::WalkAction::skipDescendants;
    }
    // Only a folder without an extension gets here and is entered.
    return fs::WalkAction::proceed;
}

void PluginWalk::inspectBundle(const std::string& bundlePath, const audio_plugin::Location& location) {
    auto infoPlist = audio_plugin::readInfoPlist(bundlePath);
    // ASAF bundles are dropped before their identity is recorded, so they appear neither as
    // findings nor as installed identities.
    if (audio_plugin::isAppleASAFPlugin(bundlePath, infoPlist)) return;

    // `infoPlistMissing` below still reflects the bundle's own information list, even when module
    // information supplies a source.
    std::optional<plist::Value> source = infoPlist;
    if (location.format == AudioPluginFormat::vst3) {
        if (auto moduleInfo = audio_plugin::readModuleInfo(bundlePath))
            source = audio_plugin::applyModuleInfo(infoPlist, *moduleInfo);
    }
    AudioPluginMetadata metadata = audio_plugin::metadata(bundlePath, source, location.format, location.isShared);
    // The identity is recorded even when findings are not wanted or the bundle measures empty.
    result_.installedIdentities.push_back(metadata);

    if (!includeItems_) return;
    StorageMeasurement measurement = allocatedSize(bundlePath);
    // A bundle measuring zero bytes or less gives no finding.
    if (measurement.bytes <= 0) return;
    findings_.push_back(audio_plugin::makeAudioPluginFinding(bundlePath, metadata, !infoPlist, measurement));
}

AudioPluginScanResult PluginWalk::finish() {
    // Group keys are resolved over all findings before they are sorted.
    result_.items = audio_plugin::resolveGroupKeys(std::move(findings_));
    sortBySizeThenPath(result_.items);
    // result_ is moved out, so the walk cannot be finished twice.
    return std::move(result_);
}

}  // namespace

AudioPluginScanResult AudioPluginScanner::discover(const fs::MountTable& mounts) {
    // Walks the user's and the shared Library folders, keeping the findings.
    return audio_plugin::scan(audio_plugin::locations(locations::home(), locations::systemPath("/Library")),
                              /*includeItems=*/true, mounts);
}

// Gives eight locations: the four plug-in folders under the home Library (not shared), then the
// same four under `sharedLibrary` (shared).
std::vector<audio_plugin::Location> audio_plugin::locations(const std::string& homeDirectory,
                                                            const std::string& sharedLibrary) {
    std::vector<Location> result;
    const std::pair<std::string, bool> libraries[] = {{paths::append(homeDirectory, "Library"), false},
                                                      {sharedLibrary, true}};
    for (const auto& [library, isShared] : libraries) {
        for (const auto& folder : kPluginFolders)
            result.push_back({paths::append(library, folder.relativePath), folder.format, isShared});
    }
    return result;
}

AudioPluginScanResult audio_plugin::scan(const std::vector<Location>& locations, bool includeItems,
                                         const fs::MountTable& mounts) {
    PluginWalk walk(includeItems, mounts);
    // Locations are walked in the order given. A directory met again in a later location is passed
    // over because the visited set is shared.
    for (const auto& location : locations) walk.walkLocation(location);
    return walk.finish();
}

}  // namespace klarvesta
