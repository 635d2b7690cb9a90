#pragma once
#include <ostream>

#include "CliArguments.h"

namespace klarvesta::cli {

// Prints {"system": {"progress", "warnings", "findings"}, "projects": {"warnings", "findings"}}.
int runScan(const ScanArguments& arguments, std::ostream& out);

}  // namespace klarvesta::cli
