#pragma once
// The list of the private folders that removals of this user made (RemovalStaging.h) and that
// may still hold what a stopped removal left. It is kept in the user's own state folder
// ($XDG_STATE_HOME/klarvesta, by default ~/.local/state/klarvesta), which only this user may
// write to. A folder's identity (device, inode and, where the file system keeps one, birth
// time) cannot be given to another folder, so a folder whose identity matches a record is one
// that a removal of this user made; its name, owner, mode and contents, which anyone who may
// rename entries in its folder can arrange, prove nothing.
//
// The list is one small text file, one record a line. Adding (and rewriting the file when it
// fills up) happens under a lock on the records folder; forgetting a record overwrites one
// byte of its line in place, needs no lock and no room on the disk, and is synced before it
// counts, so that a forgotten record never comes back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace klarvesta::fs {

// What tells a folder from every other one.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool hasBirthTime = false;  // an inode number given again comes with another birth time
    std::int64_t birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;

    bool operator==(const FolderIdentity&) const = default;
};

// The identity of the folder behind the handle `fd`, from cached attributes (a file system that
// does not answer is not asked); nullopt, errno set, when it cannot be had or is no folder.
std::optional<FolderIdentity> identityOf(int fd);

// One private folder a removal made: its identity and its absolute, standardized path.
struct StagingRecord {
    FolderIdentity identity;
    std::string path;

    bool operator==(const StagingRecord&) const = default;
};

class RemovalRecords {
public:
    // At most this many records are kept: adding one more forgets the oldest (whose folder, if
    // it is still there, is then left as it is).
    static constexpr std::size_t kMaxRecords = 64;
    // The longest path recorded, in bytes; a folder with a longer path is not recorded.
    static constexpr std::size_t kMaxPathBytes = 4095;

    // The records kept in `folder`, which is made (mode 0700) when a record is added. A folder
    // or file that another user owns or may write to, or a link in their place, holds no records
    // and takes none.
    explicit RemovalRecords(std::string folder);
    // This user's records, in <state folder>/klarvesta.
    static RemovalRecords ofThisUser();

    // Records `record`; false when it could not be written.
    bool add(const StagingRecord& record) const;
    // Forgets `record`; true once it is no longer listed (also when it never was).
    bool drop(const StagingRecord& record) const;
    // The records, oldest first; what does not read as a whole record is left out.
    std::vector<StagingRecord> list() const;

private:
    std::string folder_;
};

}  // namespace klarvesta::fs
