// The web build-output detection: the input is the package manifest handed to the detector
// and, at the same time, every configuration file and build manifest it reads, in a project
// whose fixed package.json names Next.js, Vite and react-scripts.
#include "FuzzFiles.h"
#include "discovery/ProjectOutputDetectorInternal.h"

using namespace klarvesta;

namespace {

constexpr const char* kInputFiles[] = {
    "next.config.js",  "vite.config.js",          "dist/.vite/manifest.json", "dist/index.html",
    "build/asset-manifest.json", ".next/BUILD_ID", ".next/build-manifest.json", "out/index.html",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = fuzz::inputText(data, size);
    fuzz::writeScratchFile("web/package.json",
                           R"({"name":"web","dependencies":{"next":"1","vite":"1","react-scripts":"1"}})");
    fuzz::writeScratchFile("web/build/index.html", "<html></html>");
    fuzz::writeScratchFile("web/out/_next/app.js", "x");
    for (const char* file : kInputFiles) fuzz::writeScratchFile(std::string("web/") + file, input);
    const std::string project = fuzz::scratchFolder() + "/web";
    auto manifest = json::parse(input);
    // What detection keeps of a manifest names the project as the whole manifest does.
    auto kept = json::parse(input, project_output::packageManifestSelection());
    if (manifest && (!kept || project_output::projectName(project, manifest) != project_output::projectName(project, kept)))
        std::abort();
    (void)project_output::projectName(project, manifest);
    (void)project_output::detect(project, manifest, ProcessListing::unavailable(), klarvesta::fs::MountTable::read());
    (void)project_output::detect(
        project, json::parse(R"({"dependencies":{"next":"1","vite":"1","react-scripts":"1"}})"),
        ProcessListing::unavailable(), klarvesta::fs::MountTable::read());
    return 0;
}
