// klarvesta-cli: runs the scan pipeline and the project folder scan, the main window's scan
// road, or the cleanup engine, without a window, and prints one JSON document.
#include <iostream>
#include <string>
#include <vector>

#include "CliArguments.h"
#include "CliCommands.h"

namespace {

int scan(const klarvesta::cli::ScanArguments& arguments) {
    if (!arguments.road) return klarvesta::cli::runScan(arguments, std::cout);
#ifdef KLARVESTA_CLI_HAS_ROAD
    return klarvesta::cli::runScanRoad(arguments, std::cout);
#else
    std::cerr << "klarvesta-cli: --road needs the build with the Qt layers\n";
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = klarvesta::cli::parseArguments(args, error);
    if (!parsed) {
        std::cerr << "klarvesta-cli: " << error << "\n" << klarvesta::cli::kUsage;
        return 2;
    }
    if (parsed->command == klarvesta::cli::Arguments::Command::scan) return scan(parsed->scan);
    return klarvesta::cli::runClean(parsed->clean, std::cout, std::cerr);
}
