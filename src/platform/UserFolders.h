#pragma once
// The user's XDG base folder that the system writes to: the data folder that holds the home
// trash. While the home folder is overridden (tests, the developer CLI) the environment is not
// consulted and it lies below that home.
#include <string>

namespace klarvesta::userfolders {

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share.
std::string dataHome();

}  // namespace klarvesta::userfolders
