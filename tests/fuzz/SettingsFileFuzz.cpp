// The settings file: every typed read, the stored Adobe cache folder list, and a change,
// which writes the file back (or moves an undecodable one aside first).
#include <filesystem>

#include "FuzzFiles.h"
#include "model/AdobeCache.h"
#include "platform/UserDefaults.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(fuzz::scratchFolder() + "/settings");
    std::string path = fuzz::writeScratchFile("settings/com.zel.klarvesta.plist", fuzz::inputText(data, size));
    UserDefaults defaults(path);
    defaults.boolean("com.zel.klarvesta.analytics.consent");
    defaults.string("com.zel.klarvesta.audioWorkstations");
    defaults.stringArray("com.zel.klarvesta.projectFolders");
    if (auto list = defaults.data("com.zel.klarvesta.adobeCacheLocations")) decodeAdobeCacheLocations(*list);
    defaults.contains("com.zel.klarvesta.excludedPaths");
    defaults.setBoolean("com.zel.klarvesta.analytics.firstLaunchAttempted", true);
    return 0;
}
