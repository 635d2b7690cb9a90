// The search of the application folders for installed applications.
#include <cerrno>

#include "discovery/PluginLeftoverScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PropertyListFile.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"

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
    void listFolder(const std::string& folder);
    void inspectEntry(const std::string& path, fs::ItemType type);
    void addApplication(const std::string& path);
    void fail(const char* warning, const std::string& path);

    ApplicationInventory inventory_;
    std::vector<std::string> work_;
    std::set<std::string> visited_;
};

ApplicationInventory InventorySearch::run(const std::vector<std::string>& paths) {
    for (const auto& path : paths) work_.push_back(paths::resolveSymlinks(path));
    while (!work_.empty()) {
        std::string folder = std::move(work_.back());
        work_.pop_back();
        if (visited_.insert(folder).second) listFolder(folder);
    }
    return std::move(inventory_);
}

void InventorySearch::fail(const char* warning, const std::string& path) {
    inventory_.warnings.push_back(warning + path);
    inventory_.isComplete = false;
}

void InventorySearch::listFolder(const std::string& folder) {
    int error = 0;
    auto entries = fs::listDirectory(folder, /*includeHidden=*/false, error);
    if (!entries) {
        if (error != ENOENT) fail(kFolderWarning, folder);
        return;
    }
    for (const auto& entry : *entries) inspectEntry(paths::append(folder, entry.name), entry.type);
}

void InventorySearch::inspectEntry(const std::string& path, fs::ItemType type) {
    if (type == fs::ItemType::other) {
        // The listing could not tell the type; ask again, and give up on the entry if that fails too.
        auto info = fs::itemInfo(path);
        if (!info) return fail(kEntryWarning, path);
        type = info->type;
    }
    if (text::lowercased(paths::extension(path)) == "app") return addApplication(path);
    if (type == fs::ItemType::symlink) return fail(kLinkWarning, path);
    if (type == fs::ItemType::directory && paths::extension(path).empty()) work_.push_back(path);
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
