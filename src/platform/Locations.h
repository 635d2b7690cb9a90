#pragma once
// Where the fixed locations of the system are. Every fixed absolute location
// ("/Library/...", "/Applications") is resolved through systemPath(), so that tests and the
// developer CLI can point the home folder and the system root at fixture trees.
#include <string>

namespace klarvesta::locations {

// The current user's home folder (from the user database unless overridden).
std::string home();

// Stand-in home when neither the user database nor $HOME names an absolute folder other than
// "/": an empty system folder, so that nothing is found there (never "/", whose Library is the
// shared one).
inline constexpr const char* kNoHome = "/var/empty";

// The home folder chosen from the user database entry, then $HOME (either may be null).
std::string homeFrom(const char* userDatabaseHome, const char* environmentHome);

// The prefix under which fixed absolute locations live ("/" unless overridden).
std::string systemRoot();

// An absolute location such as "/Library/Audio" under the system root.
std::string systemPath(const std::string& absolute);

// True while setHome() overrides the home folder.
bool homeOverridden();

// Overrides, for tests and the developer CLI; an empty text restores the default.
void setHome(const std::string& path);
void setSystemRoot(const std::string& path);

}  // namespace klarvesta::locations
