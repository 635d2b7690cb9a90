// A VST3 bundle's moduleinfo.json: read from the bundle, merged into its information list
// and turned into plug-in metadata.
#include "FuzzFiles.h"
#include "discovery/AudioPluginScannerInternal.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeScratchFile("Synth.vst3/Contents/Resources/moduleinfo.json", fuzz::inputText(data, size));
    const std::string bundle = fuzz::scratchFolder() + "/Synth.vst3";
    auto moduleInfo = audio_plugin::readModuleInfo(bundle);
    if (!moduleInfo) return 0;
    plist::Value source = audio_plugin::applyModuleInfo(std::nullopt, *moduleInfo);
    (void)audio_plugin::metadata(bundle, source, AudioPluginFormat::vst3, false);
    return 0;
}
