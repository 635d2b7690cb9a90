// plist-bench: writes the property lists of the property-list measurements and reads one the
// way the application does, printing what the read took. Each read runs in a process of its
// own, so that the peak it reports (and /usr/bin/time's) is the read's alone.
//
//   plist-bench make CASE FILE      writes the list CASE (plist-bench cases lists them)
//   plist-bench read HOW FILE       reads FILE: "settings" through the settings store (both
//                                   stored lists), "change" the same and then one change of
//                                   another key, "info" as an application's information list,
//                                   "plist" decoded alone under the default budget
//
// A read prints one line: how, the outcome, the decode budget charged (for "plist"), the
// growth of the peak resident size over the read and its time in seconds.
#include <cstdio>
#include <cstring>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListFile.h"
#include "platform/ReadLimits.h"
#include "platform/UserDefaults.h"
#include "support/HostilePropertyLists.h"
#include "support/LargePropertyLists.h"
#include "support/SettingsFixtures.h"
#include "support/WallpaperFixtures.h"

namespace {

using namespace klarvesta;

constexpr std::size_t kMiB = 1024 * 1024;

std::string settings(std::size_t paths, plist::Format format) {
    return plist::serialize(testing::settingsWithPaths(testing::shortPaths(paths)), format);
}

const std::map<std::string, std::function<std::string()>>& cases() {
    using plist::Format;
    static const std::map<std::string, std::function<std::string()>> all = {
        {"settings-15000-xml", [] { return settings(15'000, Format::xml); }},
        {"settings-15000-binary", [] { return settings(15'000, Format::binary); }},
        {"settings-50000-xml", [] { return settings(50'000, Format::xml); }},
        {"settings-50000-binary", [] { return settings(50'000, Format::binary); }},
        {"info-2000-types-xml",
         [] { return plist::serialize(testing::informationListWithDocumentTypes(2000), Format::xml); }},
        {"offsets-to-one-text-1mb", [] { return testing::manyOffsetsToOneLongText(1'000'000); }},
        {"offsets-to-one-text-4mb", [] { return testing::manyOffsetsToOneLongText(4'000'000); }},
        {"offsets-to-one-dictionary-16mib", [] { return testing::manyOffsetsToOneEmptyDictionary(16 * kMiB); }},
        {"unreachable-objects-2mib", [] { return testing::manyUnreachableObjects(2 * kMiB); }},
        {"data-and-dictionaries-11mb", [] { return testing::dataAndDistinctDictionaries(10 * kMiB, 150'000); }},
        {"padded-information-list-2mb",
         [] { return testing::informationListWithPaddedTable(read_limits::kAudioPluginInfoPlistBytes - 1, "com.example.reverb", "Reverb"); }},
        {"shared-wide-arrays-700", [] { return testing::sharedWideArrays(700); }},
        {"settings-shared-list-levels", [] { return testing::sharedListLevels("com.zel.klarvesta.projectFolders"); }},
        {"shared-reference-bomb-17", [] { return testing::sharedReferenceBomb(17); }},
        {"shared-reference-bomb-48", [] { return testing::sharedReferenceBomb(48); }},
        {"shared-data-bomb-1mib-4096", [] { return testing::sharedDataBomb(1 << 20, 4096); }},
        {"deeply-nested-binary-300000", [] { return testing::deeplyNestedBinary(300'000); }},
        {"self-containing-binary", [] { return testing::selfContainingBinary(); }},
        {"zero-in-key-binary", [] { return testing::zeroInKeyBinary(); }},
        {"deeply-nested-xml-300000", [] { return testing::deeplyNestedXml(300'000); }},
        {"nested-xml-behind-doctype-180000", [] { return testing::deeplyNestedXmlBehindDoctype(180'000); }},
    };
    return all;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
std::size_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(prefix)) return std::stoul(line.substr(prefix.size())) * 1024;
    return 0;
}

std::string readWhole(const std::string& path) {
    return fs::readFile(path, std::size_t{1} << 32).value_or("");
}

// Runs `read`, which says its outcome, and prints the line described at the top.
int measure(const std::string& how, const std::function<std::string(std::size_t& charge)>& read) {
    const std::size_t before = statusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::size_t charge = 0;
    const std::string outcome = read(charge);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s %s charge=%zu growth=%zu seconds=%.3f\n", how.c_str(), outcome.c_str(), charge,
                statusBytes("VmHWM") - before, seconds.count());
    return 0;
}

std::string listsRead(const UserDefaults& defaults) {
    const auto folders = defaults.stringArray("com.zel.klarvesta.projectFolders");
    const auto excluded = defaults.stringArray("com.zel.klarvesta.excludedPaths");
    if (!folders && !excluded) return "no-lists";
    return "lists=" + std::to_string(folders ? folders->size() : 0) + "+" + std::to_string(excluded ? excluded->size() : 0);
}

int read(const std::string& how, const std::string& path) {
    if (how == "settings") {
        return measure(how, [&](std::size_t&) { return listsRead(UserDefaults(path)); });
    }
    if (how == "change") {
        return measure(how, [&](std::size_t&) {
            UserDefaults defaults(path);
            const std::string lists = listsRead(defaults);
            const bool changed = defaults.setBoolean("com.zel.klarvesta.benchmarkFlag", true);
            return lists + (changed ? ",changed" : ",refused") + (defaults.lastKeptAsidePath().empty() ? "" : ",moved-aside");
        });
    }
    if (how == "info") {
        return measure(how, [&](std::size_t&) {
            auto info = plist::readPropertyListDictionary(path, read_limits::kApplicationInfoPlistBytes);
            return info ? "read members=" + std::to_string(info->dictionary.size()) : std::string("unreadable");
        });
    }
    if (how == "plist") {
        const std::string bytes = readWhole(path);
        return measure(how, [&](std::size_t& charge) {
            plist::DecodeBudget budget;
            const bool decoded = plist::parse(bytes, budget).has_value();
            charge = plist::kDefaultDecodeBudget - budget.remaining();
            return std::string(decoded ? "decoded" : budget.isExhausted() ? "over-budget" : "refused");
        });
    }
    std::fprintf(stderr, "plist-bench: read settings|change|info|plist FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "cases") == 0) {
        for (const auto& [name, make] : cases()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
        auto found = cases().find(argv[2]);
        if (found == cases().end()) {
            std::fprintf(stderr, "plist-bench: no case %s\n", argv[2]);
            return 2;
        }
        std::ofstream(argv[3], std::ios::binary) << found->second();
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "read") == 0) return read(argv[2], argv[3]);
    std::fprintf(stderr, "usage: plist-bench cases | make CASE FILE | read settings|change|info|plist FILE\n");
    return 2;
}
