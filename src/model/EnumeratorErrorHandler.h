#pragma once
// The error handler of a folder walk that must end at the first unreadable entry: it records
// the failure and answers that the walk stops. The caller reads `failed` after the walk.
#include <functional>
#include <string>

namespace klarvesta {

struct EnumeratorErrorHandler {
    bool failed = false;

    std::function<bool(const std::string&, int)> handler() {
        return [this](const std::string&, int) {
            failed = true;
            return false;
        };
    }
};

}  // namespace klarvesta
