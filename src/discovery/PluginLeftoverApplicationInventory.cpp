// The search of the application folders for installed applications.
#include <cerrno>

#include "discovery/PluginLeftoverScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PropertyListFile.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta::plugin_leftover {
namespace {

constexpr const char* kFolderWarning = "Application folder could not be inspected: ";
constexpr const char* kEntryWarning = "Application entry could not be inspected: ";
constexpr const char* kLinkWarning = "Linked application folder was not followed: ";
constexpr const char* kMetadataWarning = "Application metadata could not be inspected: ";

class InventorySearch {
public:
    ApplicationInventory run(const std::vector<std::string>& paths);

private:
    void searchFolder(const std::string& root);
    void inspectEntry(const fs::WalkEntry& entry);
    fs::WalkAction decideOnFolder(const fs::WalkEntry& entry);
    void addApplication(const std::string& path);
    void fail(const char* warning, const std::string& path);

    ApplicationInventory inventory_;
    std::set<std::string> visited_;
};

ApplicationInventory InventorySearch::run(const std::vector<std::string>& paths) {
    // The last given folder first, as a last-in, first-out work list takes them. A given folder
    // may itself be a link: it is resolved here, before its walk. Below it, no link is entered;
    // only an application's information list is read through links (addApplication).
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        const std::string root = paths::resolveSymlinks(*path);
        if (visited_.insert(root).second) searchFolder(root);
    }
    return std::move(inventory_);
}

// Walks one folder tree: every listing is inspected whole, in listing order, before any of its
// subfolders is entered; subfolders are entered last name first, each with all its own before
// the next, as a last-in, first-out work list of folders takes them. The root is resolved and
// the walk enters no link, so every path it gives is resolved too.
void InventorySearch::searchFolder(const std::string& root) {
    fs::WalkOptions options;
    options.includeHidden = false;
    options.wantInfo = false;
    options.lastNameFirst = true;
    fs::WalkCallbacks callbacks;
    callbacks.listed = [this](const std::string&, const std::vector<fs::WalkEntry>& entries) {
        // Handed over in the walk's order, the reverse of the listing's.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) inspectEntry(*entry);
    };
    callbacks.visit = [this](const fs::WalkEntry& entry) { return decideOnFolder(entry); };
    callbacks.onError = [this](const std::string& folder, int error) {
        if (error != ENOENT) fail(kFolderWarning, folder);
        return true;
    };
    fs::walk(root, options, callbacks);
}

void InventorySearch::fail(const char* warning, const std::string& path) {
    inventory_.warnings.push_back(warning + path);
    inventory_.isComplete = false;
}

void InventorySearch::inspectEntry(const fs::WalkEntry& entry) {
    fs::ItemType type = entry.type;
    if (type == fs::ItemType::other) {
        // Neither the listing nor the walk could tell a folder or a link; ask again, and give up on
        // the entry if that fails too.
        auto info = fs::itemInfo(entry.path);
        if (!info) return fail(kEntryWarning, entry.path);
        type = info->type;
    }
    if (text::lowercased(paths::extension(entry.name)) == "app") return addApplication(entry.path);
    if (type == fs::ItemType::symlink) return fail(kLinkWarning, entry.path);
    // A folder to search is taken up when the walk reaches it.
}

// Enters a real folder without extension (not an application, not a link) not searched before.
fs::WalkAction InventorySearch::decideOnFolder(const fs::WalkEntry& entry) {
    const bool isFolderToSearch = entry.type == fs::ItemType::directory && paths::extension(entry.name).empty();
    if (!isFolderToSearch || !visited_.insert(entry.path).second) return fs::WalkAction::skipDescendants;
    // Another file system mounted here is not entered, so the folder goes uninspected.
    if (entry.isMountPoint) {
        fail(kFolderWarning, entry.path);
        return fs::WalkAction::skipDescendants;
    }
    return fs::WalkAction::proceed;
}

void InventorySearch::addApplication(const std::string& path) {
    std::string stem = paths::deletingExtension(text::lowercased(paths::lastComponent(path)));
    inventory_.normalizedNames.insert(normalizedName(stem));

    // Read through links (the application itself may be one), but only a regular file.
    std::string infoPath = paths::resolveSymlinks(paths::append(path, "Contents/Info.plist"));
    auto info = plist::readPropertyListDictionary(infoPath, read_limits::kApplicationInfoPlistBytes);
    if (!info) return fail(kMetadataWarning, path);

    if (auto identifier = info->stringFor("CFBundleIdentifier")) inventory_.bundleIdentifiers.push_back(*identifier);
    if (auto name = info->stringFor("CFBundleName"))
        inventory_.normalizedNames.insert(normalizedName(text::lowercased(*name)));
}

}  // namespace

ApplicationInventory applicationInventory(const std::vector<std::string>& paths) {
    return InventorySearch().run(paths);
}

}  // namespace klarvesta::plugin_leftover
