#pragma once
// The system command-line tools the program runs, by absolute path, in one place.

namespace klarvesta::system_tools {

// Lists open files: the working directories of running development tools.
#ifdef __APPLE__
inline constexpr const char* kListOpenFiles = "/usr/sbin/lsof";
#else
inline constexpr const char* kListOpenFiles = "/usr/bin/lsof";
#endif

// Lists processes: the running Adobe applications.
inline constexpr const char* kProcessStatus = "/bin/ps";

}  // namespace klarvesta::system_tools
