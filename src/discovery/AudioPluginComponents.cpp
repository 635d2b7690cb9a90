// Which components an information list declares.
#include "discovery/AudioPluginScannerInternal.h"

#include <algorithm>

namespace klarvesta {

// The pointer refers into `infoPlist`, so it is valid only while that value lives. An empty
// "AudioComponents" list passes the check below and gives a non-null pointer to zero components.
const std::vector<plist::Value>* audio_plugin::audioComponentList(const plist::Value& infoPlist) {
    const plist::Value* components = infoPlist.find("AudioComponents");
    if (components == nullptr || !components->isArray()) return nullptr;
    bool allDictionaries = std::all_of(components->array.begin(), components->array.end(),
                                       [](const plist::Value& v) { return v.isDictionary(); });
    return allDictionaries ? &components->array : nullptr;
}

}  // namespace klarvesta
