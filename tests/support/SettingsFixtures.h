#pragma once
// Settings files for the defaults' tests.
#include <string>

namespace klarvesta::testing {

// A 355-byte binary property list {key: A} in which A lists one list B 73 times, B lists one
// list C 73 times and C lists one 40-character path 73 times: decoded, it is 73^3 paths and
// costs just under the general property-list budget.
std::string sharedListLevels(const std::string& key);

}  // namespace klarvesta::testing
