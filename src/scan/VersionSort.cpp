/*
 * Orders version names ascending by natural comparison, stably, so the highest version ends up
 * last.
 */
#include "scan/VersionSort.h"

#include <algorithm>

#include "platform/Text.h"

namespace klarvesta {

void sortVersionsNumerically(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return text::naturalCompare(a, b) < 0; });
}

}  // namespace klarvesta
