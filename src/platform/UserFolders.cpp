#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/Locations.h"
#include "platform/Paths.h"

namespace klarvesta::userfolders {

std::string dataHome() {
    const char* value = locations::homeOverridden() ? nullptr : std::getenv("XDG_DATA_HOME");
    if (value != nullptr && value[0] == '/') return paths::standardize(value);
    return paths::append(locations::home(), ".local/share");
}

}  // namespace klarvesta::userfolders
