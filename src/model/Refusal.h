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

// The text of a refusal, as a finding's removalRestriction stores it; nothing when there is no
// refusal.
[[nodiscard]] std::optional<std::string> refusalText(const std::optional<Refusal>& refusal);

}  // namespace klarvesta
