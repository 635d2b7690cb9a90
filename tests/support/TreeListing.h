#pragma once
// A byte-for-byte listing of a folder tree, to show that nothing outside a removal's targets
// changed: one line per item with its relative path, type, mode, and its bytes (a file) or its
// target (a link). Mount points are listed, and their contents with them.
#include <functional>
#include <string>

namespace klarvesta::testing {

std::string treeListing(const std::string& root);
// The same without the items for which `leaveOut` (given the path relative to `root`) is true,
// and without what they hold.
std::string treeListing(const std::string& root, const std::function<bool(const std::string& relative)>& leaveOut);

}  // namespace klarvesta::testing
