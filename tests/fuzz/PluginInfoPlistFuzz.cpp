// A plug-in bundle's Info.plist: read from the bundle, checked for Apple's ASAF bundles and
// turned into plug-in metadata.
#include "FuzzFiles.h"
#include "discovery/AudioPluginScannerInternal.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeScratchFile("Synth.component/Contents/Info.plist", fuzz::inputText(data, size));
    const std::string bundle = fuzz::scratchFolder() + "/Synth.component";
    auto info = audio_plugin::readInfoPlist(bundle);
    (void)audio_plugin::isAppleASAFPlugin(bundle, info);
    (void)audio_plugin::metadata(bundle, info, AudioPluginFormat::au, true);
    return 0;
}
