#pragma once
#include <vector>

#include "model/FolderItem.h"

namespace klarvesta {

// Larger size first; equal sizes keep their order (stable).
void sortBySize(std::vector<FolderItem>& items);

// Larger size first; equal sizes by path (scalar order after normalisation), stable.
void sortBySizeThenPath(std::vector<FolderItem>& items);

}  // namespace klarvesta
