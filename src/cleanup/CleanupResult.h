#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/EnumText.h"

namespace klarvesta {

// How confirmed items are removed.
enum class RemovalMethod { trash, permanent };

template <>
struct EnumCases<RemovalMethod> {
    static constexpr std::array<std::pair<RemovalMethod, const char*>, 2> list{
        {{RemovalMethod::trash, "trash"}, {RemovalMethod::permanent, "permanent"}}};
};

// The outcome of one cleanup run.
struct CleanupResult {
    std::int64_t removedBytes = 0;
    int succeededCount = 0;
    int failedCount = 0;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> succeededPaths;
    RemovalMethod method = RemovalMethod::trash;

    // The text of the result sheet.
    [[nodiscard]] std::string summary() const;
};

}  // namespace klarvesta
