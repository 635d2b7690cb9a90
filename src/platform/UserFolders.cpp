#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/Locations.h"
#include "platform/Paths.h"

namespace klarvesta::userfolders {
namespace {

// The variable's value when the home is not overridden and the value is an absolute path.
std::string absoluteVariable(const char* name) {
    if (locations::homeOverridden()) return "";
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return "";
    return paths::standardize(value);
}

std::string orBelowHome(const std::string& value, const char* relative) {
    return value.empty() ? paths::append(locations::home(), relative) : value;
}

}  // namespace

std::string dataHome() { return orBelowHome(absoluteVariable("XDG_DATA_HOME"), ".local/share"); }

std::string lockFolder() {
    const std::string runtime = absoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return paths::append(runtime, "klarvesta");
    return paths::append(orBelowHome(absoluteVariable("XDG_CACHE_HOME"), ".cache"), "klarvesta/locks");
}

}  // namespace klarvesta::userfolders
