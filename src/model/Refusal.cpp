/*
 * Gives a refusal's text, or nothing when no refusal is present.
 */
#include "model/Refusal.h"

namespace klarvesta {

std::optional<std::string> refusalText(const std::optional<Refusal>& refusal) {
    if (!refusal) return std::nullopt;
    return refusal->text;
}

}  // namespace klarvesta
