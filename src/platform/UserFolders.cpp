#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/Locations.h"
#include "platform/Paths.h"

namespace klarvesta::userfolders {

namespace {

// The folder named by the environment variable `variable` when it is an absolute path and the
// home folder is not overridden, else `fallback` below the home folder.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* value = locations::homeOverridden() ? nullptr : std::getenv(variable);
    if (value != nullptr && value[0] == '/') return paths::standardize(value);
    return paths::append(locations::home(), fallback);
}

}  // namespace

std::string dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }

std::string stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

}  // namespace klarvesta::userfolders
