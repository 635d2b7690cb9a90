#pragma once
// The window probe's scenarios about the keyboard focus (FocusProbe.cpp).
#include <string>

namespace klarvesta::testing {

// Runs `scenario` when it is one of these and returns its status; otherwise returns `status`.
int runFocusScenario(const std::string& scenario, int status);

}  // namespace klarvesta::testing
