#pragma once
// Which finding paths an excluded path leaves out of the results.
#include <string>
#include <vector>

namespace klarvesta {

// True when `path` equals `excluded` or begins with `excluded` followed by "/". Texts are
// compared with Unicode canonical equivalence; no case folding, no trimming of a trailing
// "/", no link resolution. Paths that are not valid UTF-8 are compared byte for byte.
bool isCoveredByExclusion(const std::string& path, const std::string& excluded);

// True when any of `excludedPaths` covers `path`.
bool isExcluded(const std::string& path, const std::vector<std::string>& excludedPaths);

}  // namespace klarvesta
