#pragma once
// Command-line arguments of klarvesta-cli.
#include <optional>
#include <string>
#include <vector>

#include "cleanup/CleanupResult.h"
#include "model/AdobeCache.h"

namespace klarvesta::cli {

struct ScanArguments {
    std::string home;
    std::optional<std::string> root;
    std::vector<std::string> projects;
    std::vector<AdobeCacheLocation> adobe;
    bool road = false;
    std::vector<std::string> excluded;
};

struct CleanArguments {
    std::string findingsFile;
    std::vector<std::string> selected;
    RemovalMethod method = RemovalMethod::trash;
    bool acknowledgeArtifacts = false;
    std::optional<std::string> home;
    std::optional<std::string> root;
};

struct Arguments {
    enum class Command { scan, clean } command = Command::scan;
    ScanArguments scan;
    CleanArguments clean;
};

extern const char* const kUsage;

// nullopt (with a reason in `error`) for anything that is not a valid command line.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error);

}  // namespace klarvesta::cli
