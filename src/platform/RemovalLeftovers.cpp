#include "platform/RemovalLeftovers.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/FolderReader.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/Paths.h"
#include "platform/Removal.h"
#include "platform/RemovalStaging.h"
#include "platform/RemovalTarget.h"

namespace klarvesta::fs {
namespace {

// As RemovalStaging names its folders.
constexpr std::string_view kPrefix = ".klarvesta-removing-";
constexpr std::size_t kRandomDigits = 16;

constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The name without its random digits: what RemovalStaging made of the item's name.
std::string_view stem(std::string_view stagingName) { return stagingName.substr(0, stagingName.size() - kRandomDigits); }

// The names of the entries of an open folder; nullopt when it cannot be read whole.
std::optional<std::vector<std::string>> entryNames(int folder) {
    Descriptor listing(::openat(folder, ".", kReadFolder));
    if (!listing.valid()) return std::nullopt;
    std::vector<std::string> names;
    FolderReader reader(listing.get());
    FolderEntry entry;
    while (reader.next(entry)) names.emplace_back(entry.name);
    if (reader.error() != 0) return std::nullopt;
    return names;
}

// A folder of this user that nobody else may enter.
bool isPrivateFolderOfThisUser(const ItemInfo& info) {
    return info.type == ItemType::directory && info.owner == ::geteuid() && (info.mode & 07777) == 0700;
}

// Holds nothing, or the one item that the staging folder was made for.
bool holdsOnlyItsItem(const RemovalTarget& leftover) {
    const auto names = entryNames(leftover.item.get());
    if (!names || names->size() > 1) return false;
    return names->empty() || stem(RemovalStaging::nameFor(names->front())) == stem(leftover.name);
}

// The entry `name` of `folder` held as a removal target, when it is a staging folder that a
// stopped removal of this user left; nullopt for anything else.
std::optional<RemovalTarget> openLeftover(int folder, const std::string& folderPath, const std::string& name) {
    // Held, and its mount known, before anything asks it: a file system mounted there is
    // never reached.
    HeldItem held = holdItemOnFolderMount(folder, name);
    if (!held.held()) return std::nullopt;
    RemovalTarget leftover;
    leftover.path = paths::append(folderPath, name);
    leftover.name = name;
    leftover.parent = Descriptor(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    leftover.item = std::move(held.handle);
    if (!leftover.parent.valid()) return std::nullopt;
    const auto info = itemInfoAt(leftover.item.get(), "");
    if (!info) return std::nullopt;
    leftover.info = *info;
    if (!isPrivateFolderOfThisUser(leftover.info) || !holdsOnlyItsItem(leftover)) return std::nullopt;
    return leftover;
}

}  // namespace

bool isStagingFolderName(const std::string& name) {
    if (!name.starts_with(kPrefix) || name.size() < kPrefix.size() + 2 + kRandomDigits) return false;
    const std::size_t dash = name.size() - kRandomDigits - 1;
    if (name[dash] != '-') return false;
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!isLowerHex(name[i])) return false;
    return true;
}

LeftoverSweep finishStoppedRemovals(int folder, const std::string& folderPath) {
    LeftoverSweep sweep;
    const auto names = entryNames(folder);
    if (!names) return sweep;
    for (const std::string& name : *names) {
        if (!isStagingFolderName(name)) continue;
        const auto leftover = openLeftover(folder, folderPath, name);
        if (!leftover) continue;
        if (auto failure = removeFolderInPlace(*leftover)) sweep.failures.push_back(std::move(*failure));
        else ++sweep.finished;
    }
    return sweep;
}

}  // namespace klarvesta::fs
