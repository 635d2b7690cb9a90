#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/EnumText.h"

namespace klarvesta {

struct FolderItem;

enum class AudioPluginFormat { au, vst2, vst3, aax };

template <>
struct EnumCases<AudioPluginFormat> {
    static constexpr std::array<std::pair<AudioPluginFormat, const char*>, 4> list{
        {{AudioPluginFormat::au, "AU"},
         {AudioPluginFormat::vst2, "VST2"},
         {AudioPluginFormat::vst3, "VST3"},
         {AudioPluginFormat::aax, "AAX"}}};
};

// Folder extension of bundles of a format: "component", "vst", "vst3", "aaxplugin".
std::string bundleExtension(AudioPluginFormat format);

// The audio hosts a user may say they use.
enum class AudioWorkstation { logic, garageBand, mainStage, live, cubase, reaper, studioOne, proTools, other };

template <>
struct EnumCases<AudioWorkstation> {
    static constexpr std::array<std::pair<AudioWorkstation, const char*>, 9> list{
        {{AudioWorkstation::logic, "logic"},
         {AudioWorkstation::garageBand, "garageBand"},
         {AudioWorkstation::mainStage, "mainStage"},
         {AudioWorkstation::live, "live"},
         {AudioWorkstation::cubase, "cubase"},
         {AudioWorkstation::reaper, "reaper"},
         {AudioWorkstation::studioOne, "studioOne"},
         {AudioWorkstation::proTools, "proTools"},
         {AudioWorkstation::other, "other"}}};
};

// The stored host text ("logic,proTools") read back: empty and unknown pieces are dropped.
std::set<AudioWorkstation> workstationSelection(const std::string& stored);

// One installed plug-in bundle.
struct AudioPluginMetadata {
    std::string product;
    std::string vendor;
    bool vendorIsInferred = false;
    std::string version;
    AudioPluginFormat format = AudioPluginFormat::au;
    std::optional<std::string> bundleIdentifier;
    bool isShared = false;
    std::int64_t componentCount = 0;
    std::optional<std::string> resolvedGroupKey;

    std::optional<std::string> bundleGroupKey() const;
    std::optional<std::string> declaredGroupKey() const;
    std::string nameGroupKey() const;
    std::string workstationNote(const std::set<AudioWorkstation>& hosts) const;

    // All nine fields; texts compare after canonical composition (NFC).
    bool operator==(const AudioPluginMetadata&) const;
};

// One group of plug-in findings on the dashboard.
struct AudioPluginGroup {
    std::string id;
    std::vector<int> indices;
    std::int64_t totalBytes = 0;

    // Larger size first; equal sizes by path order.
    static bool memberPrecedes(int first, int second, const std::vector<FolderItem>& items);
};

}  // namespace klarvesta
