// Runs the detector on projects that the real Vite built (tests/fixtures/build-vite-fixture.sh).
#include <gtest/gtest.h>

#include "discovery/ProjectOutputDetector.h"
#include "discovery/ProjectOutputDetectorInternal.h"
#include "discovery/ProjectScanner.h"
#include "discovery/ProjectScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

class ViteBuiltProject : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        fixture = testing::viteFixtureDirectory();
        ASSERT_TRUE(fs::existsAsDirectory(paths::append(fixture, GetParam())))
            << "missing Vite fixture at " << fixture
            << "; build it with tests/fixtures/build-vite-fixture.sh build/fixtures/vite (scripts/test.sh does)";
        project = paths::append(fixture, GetParam());
    }

    std::string fixture;
    std::string project;
};

TEST_P(ViteBuiltProject, DistIsReportedAsViteOutput) {
    const bool withManifest = std::string(GetParam()) == "with-manifest";
    ASSERT_EQ(fs::exists(project + "/dist/.vite/manifest.json"), withManifest) << "fixture built with the wrong option";
    auto found = ProjectOutputDetector::detect(project, project_scan::readPackageManifest(project),
                                               ProcessListing::of({}));
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].path, project + "/dist");
    EXPECT_EQ(found.items[0].name, "vite-fixture — Vite build output");
    EXPECT_GT(found.items[0].size, 0);
    EXPECT_TRUE(project_output::isViteBuildOutput(project + "/dist"));
    EXPECT_FALSE(project_output::isViteBuildOutput(project)) << "the source index.html is no build output";
}

INSTANTIATE_TEST_SUITE_P(RealVite, ViteBuiltProject, ::testing::Values("with-manifest", "without-manifest"),
                         [](const auto& info) { return std::string(info.param) == "with-manifest" ? "WithManifest" : "WithoutManifest"; });

}  // namespace
}  // namespace klarvesta
