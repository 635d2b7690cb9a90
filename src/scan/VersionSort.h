#pragma once
// The order of installed tool versions, used to find the highest one.
#include <string>
#include <vector>

namespace klarvesta {

// Sorts names ascending, runs of digits by their numeric value ("9.0" before "10.0");
// stable, so names that compare equal keep their order.
void sortVersionsNumerically(std::vector<std::string>& names);

}  // namespace klarvesta
