#pragma once
// The user's XDG base folders that the system writes to: the data folder that holds the home
// trash and the folder that holds cleanup locks. While the home folder is overridden (tests,
// the developer CLI) the environment is not consulted and both lie below that home.
#include <string>

namespace klarvesta::userfolders {

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share.
std::string dataHome();

// $XDG_RUNTIME_DIR/klarvesta when that variable is an absolute path, else
// <cache>/klarvesta/locks with <cache> = $XDG_CACHE_HOME when absolute, else <home>/.cache.
std::string lockFolder();

}  // namespace klarvesta::userfolders
