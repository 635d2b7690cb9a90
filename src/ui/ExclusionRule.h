#pragma once
// Which finding paths an excluded path leaves out of the results, and the text comparison of
// paths it rests on, which the stored lists and the merge of scan results use as well.
#include <string>
#include <vector>

namespace klarvesta {

// The form in which a path is compared as a text: canonically equivalent paths (a composed
// accented letter and its decomposed form) give the same key. A path that is not valid UTF-8
// is its own key, byte for byte.
std::string pathComparisonKey(const std::string& path);

// True when the two paths are equal texts under that comparison.
bool isSamePath(const std::string& a, const std::string& b);

// True when `path` equals `excluded` or begins with `excluded` followed by "/". Texts are
// compared with Unicode canonical equivalence; no case folding, no trimming of a trailing
// "/", no link resolution. Paths that are not valid UTF-8 are compared byte for byte.
bool isCoveredByExclusion(const std::string& path, const std::string& excluded);

// True when any of `excludedPaths` covers `path`.
bool isExcluded(const std::string& path, const std::vector<std::string>& excludedPaths);

}  // namespace klarvesta
