// klarvesta-cli: runs the scan pipeline and the project folder scan, or the cleanup engine,
// without a window, and prints one JSON document.
#include <iostream>
#include <string>
#include <vector>

#include "CliArguments.h"
#include "CliCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = klarvesta::cli::parseArguments(args, error);
    if (!parsed) {
        std::cerr << "klarvesta-cli: " << error << "\n" << klarvesta::cli::kUsage;
        return 2;
    }
    if (parsed->command == klarvesta::cli::Arguments::Command::scan) return klarvesta::cli::runScan(parsed->scan, std::cout);
    std::cerr << "klarvesta-cli: clean is not available in this build\n";
    return 2;
}
