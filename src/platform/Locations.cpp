/*
 * Keeps the home folder and the system root in process-wide strings guarded by one mutex. home()
 * fills the home lazily from $HOME or the user database on first use. setHome and setSystemRoot
 * replace these strings, and an empty string stands for the default in both.
 */
#include "platform/Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/Paths.h"

namespace klarvesta::locations {
namespace {

std::mutex gMutex;
std::string gHome;
std::string gRoot;
bool gHomeOverridden = false;

std::string processHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return homeFrom(std::getenv("HOME"), entry ? entry->pw_dir : nullptr);
}

}  // namespace

std::string homeFrom(const char* environmentHome, const char* userDatabaseHome) {
    // Each candidate must be absolute; one that standardizes to "/" is skipped, so HOME=/ falls
    // through to the user database entry.
    for (const char* candidate : {environmentHome, userDatabaseHome}) {
        if (candidate == nullptr || candidate[0] != '/') continue;
        std::string standardized = paths::standardize(candidate);
        if (standardized != "/") return standardized;
    }
    return kNoHome;
}

std::string home() {
    std::lock_guard lock(gMutex);
    // An empty gHome, also after setHome(""), makes this call read the process home again.
    if (gHome.empty()) gHome = processHome();
    return gHome;
}

std::string systemRoot() {
    std::lock_guard lock(gMutex);
    return gRoot.empty() ? "/" : gRoot;
}

std::string systemPath(const std::string& absolute) {
    std::string root = systemRoot();
    if (root == "/") return absolute;
    return paths::append(root, absolute);
}

void setHome(const std::string& path) {
    std::lock_guard lock(gMutex);
    gHome = path.empty() ? std::string() : paths::standardize(path);
    gHomeOverridden = !path.empty();
}

bool homeOverridden() {
    std::lock_guard lock(gMutex);
    return gHomeOverridden;
}

void setSystemRoot(const std::string& path) {
    std::lock_guard lock(gMutex);
    gRoot = path.empty() ? std::string() : paths::standardize(path);
}

}  // namespace klarvesta::locations
