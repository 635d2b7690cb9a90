#pragma once
// Folder handles reached from "/" one component at a time, never through a symbolic link, so
// that what a later *at call works on cannot be redirected by a link swapped into the path.
#include <string>

#include "platform/Descriptor.h"

namespace klarvesta::fs {

// An O_PATH handle on the folder at an absolute path; every component is opened with
// O_NOFOLLOW | O_DIRECTORY relative to the one before. Invalid (errno set) when a component is
// missing, is not a folder or is a link.
Descriptor openFolderWithoutLinks(const std::string& folder);

// mkdir -p in the same way: each missing component is created relative to the handle of the
// one before, and no component is ever followed as a link. True when the folder exists
// afterwards; false with errno set otherwise.
bool createFoldersWithoutLinks(const std::string& folder);

}  // namespace klarvesta::fs
