#pragma once
// Settings files for the defaults' tests.
#include <string>
#include <vector>

namespace klarvesta::testing {

// A binary property list of raw objects laid out with one-byte offsets and references (so
// the last must start below 256); object 0 is the root.
std::string binaryPropertyList(const std::vector<std::string>& objects);

// A 355-byte binary property list {key: A} in which A lists one list B 73 times, B lists one
// list C 73 times and C lists one 40-character path 73 times: decoded, it is 73^3 paths and
// costs just under the general property-list budget.
std::string sharedListLevels(const std::string& key);

}  // namespace klarvesta::testing
