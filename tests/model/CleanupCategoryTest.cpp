/*
 * Pins the presentation data of every cleanup category: symbol name, accent colour, title and
 * description text. Each row holds literal expected values, so changing wording in the model means
 * changing the matching row here. The size assertion ties the table to allCases, so adding a
 * category without a row fails the test instead of passing unnoticed.
 */
#include <gtest/gtest.h>

#include "model/CleanupCategory.h"

namespace klarvesta {
namespace {

// One expected row; icon is the symbol-name string that icon() must return for the category.
struct CategoryRow {
    CleanupCategory category;
    const char* icon;
    AccentColor color;
    const char* title;
    const char* description;
};

// The loop looks up each row by its own category, so row order does not affect the result. Two
// titles contain escaped UTF-8 bytes that must match byte for byte.
TEST(CleanupCategory, IconColourTitleAndDescriptionOfEverySection) {
    const std::vector<CategoryRow> rows = {
        {CleanupCategory::adobeCaches, "film.fill", AccentColor::pink, "Adobe Media & Disk Caches",
         "Premiere media caches and After Effects disk caches. Close related Adobe apps first; caches and rendered "
         "frames will rebuild."},
        {CleanupCategory::aerialWallpapers, "video.fill", AccentColor::cyan, "Downloaded Aerial Wallpapers",
         "Downloaded wallpaper and screen saver videos. Review individual downloads; referenced or unverified "
         "selections are protected."},
        {CleanupCategory::projectBuildOutputs, "hammer.circle.fill", AccentColor::blue, "Project Build Outputs",
         "Recognized web, Android debug, and Xcode build files in your chosen folders. Rebuilding will be required."},
        {CleanupCategory::distributionArtifacts, "shippingbox.and.arrow.backward.fill", AccentColor::orange,
         "Distribution Artifacts \xE2\x80\x94 Review",
         "Exported apps, archives, and debug symbols may be needed for releases or crash reports. Review before "
         "removing."},
        {CleanupCategory::projectDependencies, "shippingbox.fill", AccentColor::teal, "Project Dependencies",
         "Dependencies in your chosen project folders. Reinstall packages before running or building a cleaned "
         "project."},
        {CleanupCategory::safeCaches, "sparkles", AccentColor::green, "App & Download Caches",
         "Recognized download caches and possible updater caches. Applications may download files again."},
        {CleanupCategory::developerTools, "hammer.fill", AccentColor::blue, "Developer Tools & Caches",
         "Package and build caches can be regenerated. Older toolchains may still be required by projects."},
        {CleanupCategory::simulators, "iphone.gen3", AccentColor::indigo, "iOS Simulator Caches",
         "Simulator runtimes, device state caches, and dyld shared caches."},
        {CleanupCategory::pluginLeftovers, "questionmark.folder.fill", AccentColor::orange,
         "Possible Plugin Leftovers",
         "Product-specific cache and log paths with no matching owner found in the checked locations. These are "
         "suggestions for review, not confirmed unused data."},
        {CleanupCategory::dormantPlugins, "waveform", AccentColor::orange, "Audio Plugin Inventory",
         "Individual AU, VST2, VST3, and AAX bundles. Matching product metadata is grouped; each format remains a "
         "separate installation."},
        {CleanupCategory::containerResidue, "archivebox.fill", AccentColor::purple,
         "Application Data \xE2\x80\x94 Review",
         "Large application support folders. These may contain important data; size does not establish that they "
         "are disposable."},
    };
    // The row count must equal the number of cases in allCases, so every new category needs a row
    // here.
    ASSERT_EQ(rows.size(), allCases<CleanupCategory>().size());
    for (const auto& row : rows) {
        // Labels any failure with the raw value of the row's category.
        SCOPED_TRACE(rawValue(row.category));
        EXPECT_EQ(icon(row.category), row.icon);
        EXPECT_EQ(color(row.category), row.color);
        EXPECT_EQ(title(row.category), row.title);
        EXPECT_EQ(categoryDescription(row.category), row.description);
    }
}

}  // namespace
}  // namespace klarvesta
