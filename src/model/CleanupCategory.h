/*
 * Lists the dashboard sections a finding can belong to, with their raw-value texts for storage and
 * lookups for icon, accent colour, title and description. The enumerator order sets the section
 * order, and the EnumCases table repeats that order so allCases returns the sections in it.
 */
#pragma once
#include <string>

#include "model/EnumText.h"

namespace klarvesta {

// The dashboard section of a finding; the declaration order is the section order.
enum class CleanupCategory {
    adobeCaches,
    aerialWallpapers,
    projectBuildOutputs,
    distributionArtifacts,
    projectDependencies,
    safeCaches,
    developerTools,
    simulators,
    pluginLeftovers,
    dormantPlugins,
    containerResidue,
};

// Each new section needs a row here and a larger array size; without a row, rawValue gives an
// empty text for that section and fromRawValue never returns it.
template <>
struct EnumCases<CleanupCategory> {
    static constexpr std::array<std::pair<CleanupCategory, const char*>, 11> list{{
        {CleanupCategory::adobeCaches, "adobeCaches"},
        {CleanupCategory::aerialWallpapers, "aerialWallpapers"},
        {CleanupCategory::projectBuildOutputs, "projectBuildOutputs"},
        {CleanupCategory::distributionArtifacts, "distributionArtifacts"},
        {CleanupCategory::projectDependencies, "projectDependencies"},
        {CleanupCategory::safeCaches, "safeCaches"},
        {CleanupCategory::developerTools, "developerTools"},
        {CleanupCategory::simulators, "simulators"},
        {CleanupCategory::pluginLeftovers, "pluginLeftovers"},
        {CleanupCategory::dormantPlugins, "dormantPlugins"},
        {CleanupCategory::containerResidue, "containerResidue"},
    }};
};

// Named system colours used as section accents.
enum class AccentColor { pink, cyan, blue, orange, teal, green, indigo, purple };

// Symbol name of the section icon.
std::string icon(CleanupCategory category);
AccentColor color(CleanupCategory category);
std::string title(CleanupCategory category);
std::string categoryDescription(CleanupCategory category);

}  // namespace klarvesta
