// The Android output detection: the input is at once the Gradle file, the Android manifest
// and the APK output metadata of a module with a debug APK.
#include "FuzzFiles.h"
#include "discovery/ProjectOutputDetectorInternal.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = fuzz::inputText(data, size);
    fuzz::writeScratchFile("app/build.gradle", input);
    fuzz::writeScratchFile("app/src/main/AndroidManifest.xml", input);
    fuzz::writeScratchFile("app/build/outputs/apk/debug/output-metadata.json", input);
    fuzz::writeScratchFile("app/build/outputs/apk/debug/app-debug.apk", "apk");
    (void)project_output::detect(fuzz::scratchFolder() + "/app", std::nullopt, ProcessListing::unavailable(), klarvesta::fs::MountTable::read());
    return 0;
}
