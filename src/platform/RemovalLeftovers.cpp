#include "platform/RemovalLeftovers.h"

#include <fcntl.h>
#include <sys/file.h>

#include <optional>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandles.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/Paths.h"
#include "platform/Removal.h"
#include "platform/RemovalRecords.h"
#include "platform/RemovalTarget.h"

namespace klarvesta::fs {
namespace {

// A recorded staging folder as found in its folder.
struct Found {
    std::optional<RemovalTarget> leftover;  // the folder recorded, held, when it is there
    Descriptor lock;                        // its flock, held when it is free
    bool forget = false;                    // its path names another object, or nothing
};

// The recorded folder `record` in the folder handle `folder`, held with its flock when no
// removal holds it.
Found findRecorded(int folder, const StagingRecord& record) {
    Found found;
    const std::string name = paths::lastComponent(record.path);
    // Held, and its mount known, before anything asks it: a file system mounted there is
    // never reached.
    HeldItem held = holdItemOnFolderMount(folder, name);
    if (held.mountPoint) return found;
    if (!held.held()) {
        found.forget = held.error == ENOENT;
        return found;
    }
    const auto identity = identityOf(held.handle.get());
    if (!identity || *identity != record.identity) {
        found.forget = identity.has_value() || errno == ENOTDIR;
        return found;
    }
    // Opened through the handle held: the same folder, whatever holds the name by now.
    found.lock = Descriptor(::openat(held.handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!found.lock.valid() || ::flock(found.lock.get(), LOCK_EX | LOCK_NB) != 0) return found;
    RemovalTarget leftover;
    leftover.path = record.path;
    leftover.name = name;
    leftover.parent = Descriptor(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    leftover.item = std::move(held.handle);
    const auto info = itemInfoAt(leftover.item.get(), "");
    if (!leftover.parent.valid() || !info) return found;
    leftover.info = *info;
    found.leftover = std::move(leftover);
    return found;
}

}  // namespace

LeftoverSweep finishStoppedRemovals(const std::string& folderPath) {
    LeftoverSweep sweep;
    const RemovalRecords records = RemovalRecords::ofThisUser();
    Descriptor folder;
    for (const StagingRecord& record : records.list()) {
        if (paths::parent(record.path) != folderPath) continue;
        if (!folder.valid()) folder = openFolderWithoutLinks(folderPath);
        if (!folder.valid()) break;
        const Found found = findRecorded(folder.get(), record);
        if (found.forget) records.drop(record);
        if (!found.leftover) continue;
        if (auto failure = removeFolderInPlace(*found.leftover)) {
            sweep.failures.push_back(std::move(*failure));
        } else {
            records.drop(record);
            ++sweep.finished;
        }
    }
    return sweep;
}

}  // namespace klarvesta::fs
