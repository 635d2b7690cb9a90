// Large and costly JSON files met by a scan: what reading them may cost, measured by the kernel
// in a child process, and what is still read of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "discovery/AerialWallpaperScannerInternal.h"
#include "discovery/ProjectScanner.h"
#include "platform/MountTable.h"
#include "platform/ReadLimits.h"
#include "support/Fixture.h"
#include "support/PeakMemory.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::FakeLsof;
using testing::TempDir;

// Reading a file may cost at most this many times its size, and never more than this.
constexpr std::size_t kMostCostPerByte = 8;
constexpr std::size_t kMostCostOfAnyFile = 256 * 1000 * 1000;

// Text of about `bytes` bytes made of `piece` again and again between `head` and `tail`, with
// `separator` between pieces.
std::string filled(const std::string& head, const std::function<std::string(std::size_t)>& piece,
                   const std::string& separator, const std::string& tail, std::size_t bytes) {
    std::string out = head;
    out.reserve(bytes + 64);
    for (std::size_t i = 0; out.size() + tail.size() < bytes; ++i) out += (i ? separator : "") + piece(i);
    return out + tail;
}

std::string same(const char* text) {
    return text;
}

void expectCostWithinLimits(const std::string& what, std::size_t fileBytes, const std::function<void()>& read) {
    const auto growth = testing::peakMemoryGrowth(read);
    ASSERT_TRUE(growth) << what << ": the reading child did not end normally";
    EXPECT_LE(*growth, kMostCostPerByte * fileBytes) << what;
    EXPECT_LE(*growth, kMostCostOfAnyFile) << what;
}

class HostileJsonMemory : public ::testing::Test {
protected:
    FakeLsof lsof{""};
    TempDir dir;
};

TEST_F(HostileJsonMemory, APackageManifestCostsAtMostASmallMultipleOfItsSize) {
    const std::size_t size = read_limits::kPackageManifestBytes - 100;  // room for the last piece
    struct Case {
        const char* what;
        std::string text;
        bool isProject;  // still read as a package.json (its node_modules is found)
    };
    const Case cases[] = {
        {"empty objects", filled("[", [](std::size_t) { return same("{}"); }, ",", "]", size), false},
        {"empty objects as members",
         filled("{\"dependencies\": {", [](std::size_t i) { return "\"" + std::to_string(i) + "\":{}"; }, ",", "}}",
                size),
         true},
        {"many dependencies",
         filled("{\"name\": \"big\", \"devDependencies\": {\"vite\": \"5\"}, \"dependencies\": {",
                [](std::size_t i) { return "\"dep-" + std::to_string(i) + "\": \"^1.2.3\""; }, ",", "}}", size),
         true},
        {"one long name", "{\"name\": \"" + std::string(size - 20, 'n') + "\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = dir / c.what;
        testing::writeFile(project + "/package.json", c.text);
        testing::makeAllocatedFile(project + "/node_modules/m/index.js", 4096);
        expectCostWithinLimits(c.what, c.text.size(), [&] { (void)ProjectScanner::scanProjects({project}, fs::MountTable::read()); });
        auto result = ProjectScanner::scanProjects({project}, fs::MountTable::read());
        EXPECT_EQ(result.items.size(), c.isProject ? 1u : 0u);
    }
}

TEST_F(HostileJsonMemory, AnAerialCatalogCostsAtMostASmallMultipleOfItsSize) {
    const std::size_t size = read_limits::kAerialCatalogBytes - 100;  // room for the last piece
    const std::string id = "AAAAAAAA-1111-4222-8333-444444444444";
    struct Case {
        const char* what;
        std::string text;
        bool named;  // the catalog still names the video
    };
    const Case cases[] = {
        {"empty objects", filled("{\"assets\": [", [](std::size_t) { return same("{}"); }, ",", "]}", size), false},
        {"short unique ids",
         filled("{\"assets\": [{\"id\": \"" + id + "\", \"accessibilityLabel\": \"Named\"}, ",
                [](std::size_t i) { return "{\"id\":\"" + std::to_string(i) + "\"}"; }, ",", "]}", size),
         false},
        {"members that are not read",
         filled("{\"assets\": [{\"id\": \"" + id + "\", \"accessibilityLabel\": \"Named\"}, {\"other\": {",
                [](std::size_t i) { return "\"" + std::to_string(i) + "\":[]"; }, ",", "}}]}", size),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string catalog = dir / "entries.json";
        testing::writeFile(catalog, c.text);
        expectCostWithinLimits(c.what, c.text.size(), [&] {
            aerial_wallpaper::AerialWallpaperCatalog read;
            read.addCatalogFile(catalog);
        });
        aerial_wallpaper::AerialWallpaperCatalog read;
        read.addCatalogFile(catalog);
        const auto* entry = read.entry(id);
        EXPECT_EQ(entry != nullptr && entry->accessibilityLabel == "Named", c.named);
    }
}

}  // namespace
}  // namespace klarvesta
