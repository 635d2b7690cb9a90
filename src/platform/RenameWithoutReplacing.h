#pragma once
// Renaming an entry without ever replacing one that already holds the new name.
#include <string>

namespace klarvesta::fs {

// renameat2 that never replaces an existing entry (with a checked fallback for file systems
// without RENAME_NOREPLACE); 0 or -1 with errno. Folders may be AT_FDCWD.
int renameWithoutReplacing(int fromFolder, const std::string& from, int toFolder, const std::string& to);

}  // namespace klarvesta::fs
