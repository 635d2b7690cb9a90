#pragma once
#include <optional>
#include <string>

namespace klarvesta {

// Why something may not be done (a folder removed, a finding offered), as the text the user
// is shown. A check that may refuse returns std::optional<Refusal>: nothing when it does not.
struct Refusal {
    std::string text;

    bool operator==(const Refusal&) const = default;
};

// The refusal of a folder that could not be read whole: the scan's check of a cache folder and
// the cleanup's fresh measurement both give it.
inline constexpr const char* kIncompleteInspection = "Some files could not be inspected. Check permissions and rescan.";

// The text of a refusal, as a finding's removalRestriction stores it; nothing when there is no
// refusal.
[[nodiscard]] std::optional<std::string> refusalText(const std::optional<Refusal>& refusal);

}  // namespace klarvesta
