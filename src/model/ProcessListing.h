#pragma once
#include <string>
#include <vector>

namespace klarvesta {

// What a process-listing tool reported (names of running applications, working folders of
// running tools), or the fact that it could not tell: the tool could not start, failed, or
// printed something unreadable. An available empty listing means "nothing of interest runs";
// an unavailable one means "nothing is known", and callers must not treat it as empty.
class ProcessListing {
public:
    // The tool could not tell.
    [[nodiscard]] static ProcessListing unavailable();
    // The tool's answer; `entries` may be empty.
    [[nodiscard]] static ProcessListing of(std::vector<std::string> entries);

    [[nodiscard]] bool isAvailable() const;
    // The entries; empty when the listing is unavailable.
    [[nodiscard]] const std::vector<std::string>& entries() const;

    bool operator==(const ProcessListing&) const = default;

private:
    ProcessListing() = default;

    bool isAvailable_ = false;
    std::vector<std::string> entries_;
};

}  // namespace klarvesta
