/*
 * Gathers the current user's home, the shared Library folder and two application folders that the
 * leftover rules search for an installed owner.
 */
#include "model/PluginLeftover.h"

#include "platform/Locations.h"
#include "platform/Paths.h"

namespace klarvesta {

PluginLeftoverEnvironment PluginLeftoverEnvironment::current() {
    std::string home = locations::home();
    return {home, locations::systemPath("/Library"),
            {locations::systemPath("/Applications"), paths::append(home, "Applications")}};
}

}  // namespace klarvesta
