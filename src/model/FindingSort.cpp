/*
 * Orders findings largest first with stable sorts; the path tiebreak makes the result independent
 * of input order except among findings sharing both size and path.
 */
#include "model/FindingSort.h"

#include <algorithm>

#include "platform/Text.h"

namespace klarvesta {

void sortBySize(std::vector<FolderItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const FolderItem& a, const FolderItem& b) { return a.size > b.size; });
}

void sortBySizeThenPath(std::vector<FolderItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const FolderItem& a, const FolderItem& b) {
        if (a.size != b.size) return a.size > b.size;
        return text::less(a.path, b.path);
    });
}

}  // namespace klarvesta
