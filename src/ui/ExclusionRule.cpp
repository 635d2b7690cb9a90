#include "ui/ExclusionRule.h"

#include "platform/Text.h"

namespace klarvesta {

// Invalid UTF-8 stays as it is, so that two different byte strings never meet as
// replacement characters.
std::string pathComparisonKey(const std::string& path) {
    return text::isValidUtf8(path) ? text::nfc(path) : path;
}

bool isSamePath(const std::string& a, const std::string& b) {
    return a == b || pathComparisonKey(a) == pathComparisonKey(b);
}

bool isCoveredByExclusion(const std::string& path, const std::string& excluded) {
    const std::string p = pathComparisonKey(path);
    const std::string e = pathComparisonKey(excluded);
    if (p == e) return true;
    return p.size() > e.size() && p.compare(0, e.size(), e) == 0 && p[e.size()] == '/';
}

bool isExcluded(const std::string& path, const std::vector<std::string>& excludedPaths) {
    for (const auto& excluded : excludedPaths)
        if (isCoveredByExclusion(path, excluded)) return true;
    return false;
}

}  // namespace klarvesta
