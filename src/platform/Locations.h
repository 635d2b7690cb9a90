#pragma once
// Where the fixed locations of the system are. Every fixed absolute location
// ("/Library/...", "/Applications") is resolved through systemPath(), so that tests and the
// developer CLI can point the home folder and the system root at fixture trees.
#include <string>

namespace klarvesta::locations {

// The current user's home folder (from the user database unless overridden).
std::string home();

// The prefix under which fixed absolute locations live ("/" unless overridden).
std::string systemRoot();

// An absolute location such as "/Library/Audio" under the system root.
std::string systemPath(const std::string& absolute);

// Overrides, for tests and the developer CLI; an empty text restores the default.
void setHome(const std::string& path);
void setSystemRoot(const std::string& path);

}  // namespace klarvesta::locations
