/*
 * Checks that heights computed without building a row equal the height a built row asks for. It
 * covers six kinds of findings, including wrapped and unbroken text, a restriction, an aerial
 * video and a plug-in with a chosen host, at four widths.
 */
#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/dashboard/FolderRowHeights.h"

namespace klarvesta::testing {
namespace {

// The dashboard sizes rows it has not built: the computed height must be the height the built
// row asks for, for every kind of row and width.
TEST(FolderRowHeights, MatchTheHeightOfTheBuiltRow) {
    const std::string sentence = "Project: /Users/me/Code/client/site. Stop its servers and builds before removal. ";
    FolderItem plain = finding("/c/plain", 10);
    FolderItem wrapped = findingIn(CleanupCategory::projectDependencies, "/c/site/node_modules", 10);
    // Three copies of the sentence make a subtitle that wraps onto more lines as the row narrows.
    wrapped.subtitle = sentence + sentence + sentence;
    // The false argument and the reason make this a restricted finding with a restriction line.
    FolderItem restricted = finding("/c/locked", 10, false, "Referenced by the current wallpaper selection. " + sentence);
    restricted.subtitle = "Short.";
    restricted.requiresSudo = true;
    // Unbroken runs of 200, 120 and 300 characters give the text layout no place to break.
    FolderItem longWord = finding("/" + std::string(200, 'x'), 10);
    longWord.name = std::string(120, 'N');
    longWord.subtitle = std::string(300, 's');
    FolderItem aerial = findingIn(CleanupCategory::aerialWallpapers, "/a/video.mov", 10);
    FolderItem pluginBundle =
        pluginFinding("/p/Synth.vst3", 10, plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth"));
    pluginBundle.subtitle = "Installed plugin bundle. Existing projects may require this exact format and version.";
    const std::set<AudioWorkstation> hosts{AudioWorkstation::logic};

    QWidget context;
    // Built with the same context widget as the rows, so both compute with the same font and
    // style.
    const FolderRowHeights heights(&context);
    struct Case {
        const char* name;
        FolderItem item;
        std::set<AudioWorkstation> hosts;
    } cases[] = {{"plain", plain, {}},     {"wrapped subtitle", wrapped, {}}, {"restricted", restricted, {}},
                 {"long word", longWord, {}}, {"aerial", aerial, {}},         {"plug-in", pluginBundle, hosts}};
    for (const auto& c : cases) {
        FolderRow row(c.item, {}, {}, c.hosts, &context);
        for (int width : {420, 560, 700, 1000}) {
            // A row that does not report height-for-width is measured by its size hint's height
            // instead.
            const int built = row.hasHeightForWidth() ? row.heightForWidth(width) : row.sizeHint().height();
            EXPECT_EQ(heights.height(c.item, c.hosts, width), built) << c.name << " at " << width;
        }
    }
    // The wrapped subtitle really takes more lines on a narrower row.
    EXPECT_GT(heights.height(wrapped, {}, 420), heights.height(wrapped, {}, 1000));
}

}  // namespace
}  // namespace klarvesta::testing
