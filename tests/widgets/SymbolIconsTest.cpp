// Every symbol the views name is drawn as its own glyph: something shows, and no two names
// (so no two categories) look the same.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <set>

#include "ui/ContentViewHarness.h"
#include "UserInput.h"
#include "model/CleanupCategory.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/panels/ProjectFoldersView.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta::testing {
namespace {

// The symbols the windows name, apart from the category icons.
const char* const kViewSymbols[] = {
    "checkmark.circle.fill", "checkmark.seal.fill", "arrow.clockwise",    "trash.fill",
    "magnifyingglass",       "folder",              "lock.fill",          "chevron.right",
    "chevron.down",          "video.fill",          "arrow.down.circle.fill", "exclamationmark.triangle",
    "folder.badge.gearshape",
};

// The set merges the view symbols with each category's icon name, so a name used in both places is
// rendered and compared once, and the list comes back sorted.
std::vector<std::string> namedSymbols() {
    std::set<std::string> names(std::begin(kViewSymbols), std::end(kViewSymbols));
    for (const auto& [category, name] : EnumCases<CleanupCategory>::list) names.insert(icon(category));
    return {names.begin(), names.end()};
}

QImage rendered(const std::string& symbol) {
    // Converting to ARGB32 lets coverage and difference read each pixel's alpha with qAlpha in one
    // known format.
    return symbols::pixmap(symbol, Qt::black, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The share of the image's pixels that are at least half opaque.
double coverage(const QImage& image) {
    // A pixel counts as inked from alpha 128 up, so anti-aliased edges count only when at least
    // half opaque. Example: 82 inked pixels of a 32×32 image give 82 / 1024 ≈ 0.08.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) >= 128;
    return double(inked) / (image.width() * image.height());
}

// The share of pixels whose inked state differs between two images of one size.
double difference(const QImage& a, const QImage& b) {
    // The size of `a` bounds the loops, so `b` must be at least as large. A result of 0.05 on
    // 32×32 images means about 51 pixels inked in one image and not in the other.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += (qAlpha(a.pixel(x, y)) >= 128) != (qAlpha(b.pixel(x, y)) >= 128);
    return double(differing) / (a.width() * a.height());
}

TEST(SymbolIcons, CategoriesNameElevenDifferentSymbols) {
    std::set<std::string> icons;
    // Categories that share a name collapse in the set, so this checks eleven distinct names, not
    // just eleven categories.
    for (const auto& entry : EnumCases<CleanupCategory>::list) icons.insert(icon(entry.first));
    EXPECT_EQ(icons.size(), 11u);
}

TEST(SymbolIcons, EveryNamedSymbolDrawsAGlyphOfItsOwn) {
    const std::vector<std::string> names = namedSymbols();
    std::vector<QImage> images;
    for (const auto& name : names) {
        images.push_back(rendered(name));
        const double inked = coverage(images.back());
        // Each glyph must ink between 8% and 85% of its square, which catches an empty image as
        // well as a filled one.
        EXPECT_GT(inked, 0.08) << name << " draws (almost) nothing";
        EXPECT_LT(inked, 0.85) << name << " is a plain block";
    }
    // Distinct at a glance: more than a few pixels apart.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GT(difference(images[i], images[j]), 0.05) << names[i] << " looks like " << names[j];
}

// Dividing by the device pixel ratio compares the logical size, so the check holds on a high-DPI
// screen too. At least one pixel must match the requested colour exactly.
TEST(SymbolIcons, DrawsInTheRequestedColourAndSize) {
    const QImage image = symbols::pixmap("trash.fill", QColor(0, 128, 255), 20).toImage();
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(20, 20));
    bool inColour = false;
    for (int y = 0; y < image.height() && !inColour; ++y)
        for (int x = 0; x < image.width() && !inColour; ++x)
            inColour = image.pixelColor(x, y) == QColor(0, 128, 255);
    EXPECT_TRUE(inColour);
}

// An unknown name gives an image with no pixel at alpha 128 or more.
TEST(SymbolIcons, ANameWithoutAGlyphDrawsNothing) { EXPECT_EQ(coverage(rendered("no.such.symbol")), 0.0); }

// Each heading's symbol label carries the symbol name as its object name, which is what findChild
// looks for.
TEST(SymbolIcons, PanelAndSheetHeadingsShowTheirOwnSymbols) {
    Harness harness;
    harness.create();
    ProjectFoldersView folders(*harness.view);
    EXPECT_TRUE(folders.findChild<QLabel*>("folder.badge.gearshape"));

    FolderItem dependencies = finding("/p/node_modules", 1000);
    dependencies.kind = FindingKind::dependencies;
    CleanupConfirmationSheet sheet(CleanupConfirmationInput{{dependencies}, [](RemovalMethod, bool) {}});
    EXPECT_TRUE(sheet.findChild<QLabel*>("exclamationmark.triangle"));
}

// A sheet of every symbol for review.
TEST(SymbolIcons, SavesASheetOfEverySymbol) {
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    const std::vector<std::string> names = namedSymbols();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Six symbols per row, with each caption in the row below. Example: i = 7 goes to row 2,
        // column 1, and its caption to row 3, column 1.
        grid->addWidget(symbols::symbolLabel(names[i], Qt::black, 48), int(i / 6) * 2, int(i % 6), Qt::AlignCenter);
        auto* caption = new QLabel(QString::fromStdString(names[i]));
        caption->setStyleSheet("font-size: 9px;");
        grid->addWidget(caption, int(i / 6) * 2 + 1, int(i % 6), Qt::AlignCenter);
    }
    sheet.resize(900, 400);
    sheet.show();
    settle();
    // The count of two per name holds only if every symbol label is itself a QLabel.
    EXPECT_EQ(sheet.findChildren<QLabel*>().size(), 2 * names.size());
    saveShot(&sheet, "symbols");
}

}  // namespace
}  // namespace klarvesta::testing
