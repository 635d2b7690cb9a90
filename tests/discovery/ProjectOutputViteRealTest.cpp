// Runs the detector on projects that the real Vite built (tests/fixtures/build-vite-fixture.sh,
// the ctest fixture step "vite").
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "discovery/ProjectOutputDetectorInternal.h"
#include "discovery/ProjectScanner.h"
#include "discovery/ProjectScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

// Why the fixture step could not build the projects (npm missing or its registry out of reach),
// or empty when it did not say.
std::string unavailableReason(const std::string& fixture) {
    // When the fixture step built the projects there is no ".unavailable" marker beside the
    // fixture folder, so nothing is read and an empty string comes back; SetUp takes that as
    // "built".
    std::ifstream file(fixture + ".unavailable");
    std::ostringstream reason;
    reason << file.rdbuf();
    std::string text = reason.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class ViteBuiltProject : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        fixture = testing::viteFixtureDirectory();
        // The skip check comes before the directory assertion, so a machine without npm or
        // registry access skips these tests instead of failing them.
        if (const std::string reason = unavailableReason(fixture); !reason.empty())
            GTEST_SKIP() << "no real-Vite projects: " << reason;
        ASSERT_TRUE(fs::existsAsDirectory(paths::append(fixture, GetParam())))
            << "missing Vite fixture at " << fixture << "; ctest builds it in its fixture step vite_fixture";
        project = paths::append(fixture, GetParam());
    }

    std::string fixture;
    std::string project;
};

TEST_P(ViteBuiltProject, DistIsReportedAsViteOutput) {
    // The two parameters are two builds of the same project, one with Vite's manifest option and
    // one without. The first assertion catches a fixture built the other way round.
    const bool withManifest = std::string(GetParam()) == "with-manifest";
    ASSERT_EQ(fs::exists(project + "/dist/.vite/manifest.json"), withManifest) << "fixture built with the wrong option";
    auto found = project_output::detect(project, project_scan::readPackageManifest(project),
                                        ProcessListing::of({}), fs::MountTable::read());
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].path, project + "/dist");
    EXPECT_EQ(found.items[0].name, "vite-fixture — Vite build output");
    EXPECT_GT(found.items[0].size, 0);
    EXPECT_TRUE(project_output::isViteBuildOutput(project + "/dist"));
    // The project root holds Vite's source index.html, but that alone must not make the root count
    // as an output.
    EXPECT_FALSE(project_output::isViteBuildOutput(project)) << "the source index.html is no build output";
}

// gtest test names allow no hyphen, so the name generator maps each parameter to a CamelCase
// suffix.
INSTANTIATE_TEST_SUITE_P(RealVite, ViteBuiltProject, ::testing::Values("with-manifest", "without-manifest"),
                         [](const auto& info) { return std::string(info.param) == "with-manifest" ? "WithManifest" : "WithoutManifest"; });

}  // namespace
}  // namespace klarvesta
