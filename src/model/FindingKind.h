/*
 * Names what kind of item a finding is, with raw values for storage. The kind, not the category,
 * picks the confirmation warnings in cleanupWarnings, so a new kind gets no specific warning until
 * a row there names it.
 */
#pragma once
#include "model/EnumText.h"

namespace klarvesta {

// What a finding is.
enum class FindingKind {
    cache,
    dependencies,
    buildOutput,
    androidDebugOutput,
    distributionArtifact,
    applicationData,
    installedPlugin,
    pluginLeftover,
    aerialVideo,
    adobeCache,
};

// The array size must match the number of enumerators.
template <>
struct EnumCases<FindingKind> {
    static constexpr std::array<std::pair<FindingKind, const char*>, 10> list{{
        {FindingKind::cache, "cache"},
        {FindingKind::dependencies, "dependencies"},
        {FindingKind::buildOutput, "buildOutput"},
        {FindingKind::androidDebugOutput, "androidDebugOutput"},
        {FindingKind::distributionArtifact, "distributionArtifact"},
        {FindingKind::applicationData, "applicationData"},
        {FindingKind::installedPlugin, "installedPlugin"},
        {FindingKind::pluginLeftover, "pluginLeftover"},
        {FindingKind::aerialVideo, "aerialVideo"},
        {FindingKind::adobeCache, "adobeCache"},
    }};
};

}  // namespace klarvesta
