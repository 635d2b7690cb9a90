#pragma once
// The user's XDG base folders that the system writes to: the data folder that holds the home
// trash, and the state folder that holds what removals record. While the home folder is overridden (tests, the developer CLI) the environment is not
// consulted and it lies below that home.
#include <string>

namespace klarvesta::userfolders {

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share.
std::string dataHome();

// $XDG_STATE_HOME when it is an absolute path, else <home>/.local/state.
std::string stateHome();

}  // namespace klarvesta::userfolders
