#include "ui/ExclusionRule.h"

#include "platform/Text.h"

namespace klarvesta {
namespace {

// Canonically equivalent texts give the same key. Invalid UTF-8 stays as it is, so that two
// different byte strings never meet as replacement characters.
std::string comparisonKey(const std::string& path) {
    return text::isValidUtf8(path) ? text::nfc(path) : path;
}

}  // namespace

bool isCoveredByExclusion(const std::string& path, const std::string& excluded) {
    const std::string p = comparisonKey(path);
    const std::string e = comparisonKey(excluded);
    if (p == e) return true;
    return p.size() > e.size() && p.compare(0, e.size(), e) == 0 && p[e.size()] == '/';
}

bool isExcluded(const std::string& path, const std::vector<std::string>& excludedPaths) {
    for (const auto& excluded : excludedPaths)
        if (isCoveredByExclusion(path, excluded)) return true;
    return false;
}

}  // namespace klarvesta
