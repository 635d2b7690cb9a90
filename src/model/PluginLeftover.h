#pragma once
#include <string>
#include <vector>

namespace klarvesta {

// The folders against which the plug-in leftover rules look for an installed owner.
struct PluginLeftoverEnvironment {
    std::string homePath;
    std::string sharedLibraryPath;
    std::vector<std::string> applicationPaths;

    // For the current user: the home folder, "/Library", and "/Applications" then
    // <home>/Applications (fixed locations under the system root).
    static PluginLeftoverEnvironment current();

    bool operator==(const PluginLeftoverEnvironment&) const = default;
};

// The rule and environment that marked a possible plug-in leftover.
struct PluginLeftoverContext {
    std::string ruleID;
    PluginLeftoverEnvironment environment;

    bool operator==(const PluginLeftoverContext&) const = default;
};

}  // namespace klarvesta
