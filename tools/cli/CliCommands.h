#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "CliArguments.h"
#include "FindingJson.h"

namespace klarvesta::cli {

// Prints {"system": {"progress", "warnings", "findings"}, "projects": {"warnings", "findings"}}.
int runScan(const ScanArguments& arguments, std::ostream& out);

// The main window's scan road over in-memory settings seeded from the arguments; prints its
// items, status message, scan warnings and project warnings. Built with the Qt layers only.
int runScanRoad(const ScanArguments& arguments, std::ostream& out);

// Runs the cleanup engine on the selected findings of a scan document and prints the result.
int runClean(const CleanArguments& arguments, std::ostream& out, std::ostream& err);

// Points the home folder and the system root at the given folders, where given.
void applyLocations(const std::optional<std::string>& home, const std::optional<std::string>& root);

// Writes a document; text that is not UTF-8 (paths are byte strings) gets replacement characters.
std::string dumpDocument(const OrderedJson& document);

}  // namespace klarvesta::cli
