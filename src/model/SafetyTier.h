#pragma once
#include "model/EnumText.h"

namespace klarvesta {

// The risk level of a finding.
enum class SafetyTier { safe, developer, caution };

template <>
struct EnumCases<SafetyTier> {
    static constexpr std::array<std::pair<SafetyTier, const char*>, 3> list{
        {{SafetyTier::safe, "safe"}, {SafetyTier::developer, "developer"}, {SafetyTier::caution, "caution"}}};
};

}  // namespace klarvesta
