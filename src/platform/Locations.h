#pragma once
// Where the fixed locations of the system are. Every fixed absolute location
// ("/Library/...", "/Applications") is resolved through systemPath(), so that tests and the
// developer CLI can point the home folder and the system root at fixture trees.
#include <string>

namespace klarvesta::locations {

// The current user's home folder: $HOME when it is an absolute path, else the user database
// entry (as Qt, GLib and the desktop tools take it), unless overridden. Read once per process.
std::string home();

// Stand-in home when neither $HOME nor the user database names an absolute folder other than
// "/": an empty system folder, so that nothing is found there (never "/", whose Library is the
// shared one).
inline constexpr const char* kNoHome = "/var/empty";

// The home folder chosen from $HOME, then the user database entry (either may be null).
std::string homeFrom(const char* environmentHome, const char* userDatabaseHome);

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
