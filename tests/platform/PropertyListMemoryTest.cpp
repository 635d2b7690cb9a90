// Peak memory of reading hostile property lists, measured in processes of their own: the
// guard and what libplist and our tree then take together must stay within eight times the
// file's size and within 256 MB, whatever the file claims.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/PropertyList.h"
#include "platform/PropertyListFile.h"
#include "platform/PropertyListGuard.h"
#include "platform/ReadLimits.h"
#include "support/Fixture.h"
#include "support/HostilePropertyLists.h"
#include "support/LargePropertyLists.h"
#include "support/PeakMemory.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using namespace testing;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kLargestGrowth = 256'000'000;
// Small files may always cost this much: resident-size figures move by a few megabytes
// whatever the work, and every file may be decoded within read_limits::kPropertyListBaseCost.
constexpr std::size_t kSmallFileGrowth = 2 * read_limits::kPropertyListBaseCost;

std::size_t allowedGrowth(std::size_t fileBytes) {
    return std::min(std::max(8 * fileBytes, kSmallFileGrowth), kLargestGrowth);
}

// The peak memory growth of `read` in a child of its own; nullopt when the child did not end
// normally or `read` answered other than `expected`.
std::optional<std::size_t> growthOfReading(const std::function<bool()>& read, bool expected) {
    constexpr int kWrongAnswer = 3;
    return peakMemoryGrowth([&] {
        if (read() != expected) ::_exit(kWrongAnswer);
    });
}

bool decodes(const std::string& bytes) { return plist::parse(bytes).has_value(); }

bool decodesToEmptyDictionary(const std::string& bytes) {
    auto value = plist::parse(bytes);
    return value && value->isDictionary() && value->dictionary.empty();
}

std::function<bool(const std::string&)> decodesAll(std::size_t items) {
    return [items](const std::string& bytes) {
        auto value = plist::parse(bytes);
        return value && value->isArray() && value->array.size() == items;
    };
}

struct HostileCase {
    const char* shape;
    std::string bytes;
    std::function<bool(const std::string&)> read;
    bool readable;  // what reading it answers
};

TEST(PropertyListMemory, HostileBinaryListsCostAtMostEightTimesTheirSize) {
    const std::vector<HostileCase> cases = {
        {"16 MiB of offsets to one empty dictionary (16.7 million objects)",
         manyOffsetsToOneEmptyDictionary(16 * kMiB), decodesToEmptyDictionary, true},
        {"2 MiB claiming half a million objects the root never reaches", manyUnreachableObjects(2 * kMiB),
         decodesToEmptyDictionary, true},
        {"11.5 MB of one data value and 150,000 distinct empty dictionaries, within its allowance",
         dataAndDistinctDictionaries(10 * kMiB, 150'000), decodesAll(150'001), true},
        {"a few kilobytes of arrays sharing one wide array (490,000 nodes)", sharedWideArrays(700), decodes, false},
        {"17 levels of arrays referring twice to the next (262,000 nodes)", sharedReferenceBomb(17), decodes, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HostileCase& hostile = cases[i];
        SCOPED_TRACE(hostile.shape);
        auto growth = growthOfReading([&] { return hostile.read(hostile.bytes); }, hostile.readable);
        ASSERT_TRUE(growth.has_value()) << "the read did not end normally or did not answer " << hostile.readable;
        EXPECT_LE(*growth, allowedGrowth(hostile.bytes.size())) << hostile.bytes.size() << " bytes";
        RecordProperty("peak_growth_kb_" + std::to_string(i), std::to_string(*growth / 1024));
    }
}

TEST(PropertyListMemory, APluginInformationListPaddedToTwoMegabytesIsReadCheaply) {
    TempDir dir;
    const std::string path = dir / "Info.plist";
    const std::size_t bytes = read_limits::kAudioPluginInfoPlistBytes - 1;
    writeFile(path, informationListWithPaddedTable(bytes, "com.example.reverb", "Reverb"));
    auto growth = growthOfReading(
        [&] {
            auto info = plist::readPropertyListDictionary(path, read_limits::kAudioPluginInfoPlistBytes);
            return info && info->stringFor("CFBundleIdentifier") == "com.example.reverb" &&
                   info->stringFor("CFBundleName") == "Reverb";
        },
        true);
    ASSERT_TRUE(growth.has_value()) << "the list was not read, or not whole";
    EXPECT_LE(*growth, allowedGrowth(bytes));
}

TEST(PropertyListMemory, TheDecodedCostOfAListIsBoundedByItsSizeWhateverTheBudget) {
    // 40,000 nodes (10 MB) from a file of a few kilobytes: past what its size allows.
    const std::string wide = sharedWideArrays(200);
    EXPECT_GT(200u * 200u * plist::kDecodedNodeCost, plist::costAllowance(wide.size()));
    EXPECT_EQ(plist::checkBinary(wide, plist::kMaxNesting, plist::kDefaultDecodeBudget).verdict,
              plist::GuardVerdict::overBudget);
    plist::DecodeBudget budget;
    EXPECT_FALSE(plist::parse(wide, budget).has_value());
    EXPECT_TRUE(budget.isExhausted());
    // Within the allowance of small files, the same shape decodes.
    EXPECT_TRUE(plist::parse(sharedWideArrays(100)).has_value());
}

// What decoding a list charged to its budget, and the growth of the peak resident size it
// caused.
struct DecodeFigures {
    std::size_t charge = 0;
    std::size_t growth = 0;
};

// The figures of decoding `bytes`, measured by plist-bench in a process of its own: its heap
// holds no blocks freed before, which would hide what decoding takes.
std::optional<DecodeFigures> measuredDecode(const std::string& bytes) {
    TempDir dir;
    const std::string path = dir / "list.plist";
    writeFile(path, bytes);
    const std::string command = std::string(KLARVESTA_PLIST_BENCH) + " read plist '" + path + "'";
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) return std::nullopt;
    DecodeFigures figures;
    const int fields = std::fscanf(output, "plist decoded charge=%zu growth=%zu", &figures.charge, &figures.growth);
    if (::pclose(output) != 0 || fields != 2) return std::nullopt;
    return figures;
}

TEST(PropertyListMemory, WhatTheGuardChargesFollowsWhatDecodingTakes) {
    using plist::Format;
    using plist::Value;
    std::vector<plist::Member> numbered;
    for (int i = 0; i < 20000; ++i) numbered.emplace_back("key" + std::to_string(i), Value::makeInteger(i));
    const Value paths = settingsWithPaths(shortPaths(50'000));
    const Value documentTypes = informationListWithDocumentTypes(2000);
    const struct {
        const char* shape;
        std::string bytes;
    } cases[] = {
        {"50,000 short paths in xml", plist::serialize(paths, Format::xml)},
        {"50,000 short paths in binary", plist::serialize(paths, Format::binary)},
        {"2,000 document types in xml", plist::serialize(documentTypes, Format::xml)},
        {"20,000 numbered keys in xml", plist::serialize(Value::makeDictionary(numbered), Format::xml)},
        {"a text of 8 MiB in binary", plist::serialize(Value::makeString(std::string(8 * kMiB, 't')), Format::binary)},
    };
    // Resident-size figures move by a few pages whatever the work.
    constexpr std::size_t kNoise = kMiB;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        auto figures = measuredDecode(c.bytes);
        ASSERT_TRUE(figures.has_value()) << "the list was not decoded, or its figures not read";
        EXPECT_LE(figures->growth, figures->charge + kNoise) << "the budget must hold what decoding takes";
        EXPECT_LE(figures->charge, 2 * figures->growth) << "charged " << figures->charge << " for " << figures->growth;
    }
}

TEST(PropertyListMemory, AnInformationListOfTwoThousandDocumentTypesIsRead) {
    TempDir dir;
    const std::string path = dir / "Info.plist";
    const plist::Value info = informationListWithDocumentTypes(2000);
    writePlist(path, info, plist::Format::xml);
    ASSERT_GT(std::filesystem::file_size(path), 550'000u);
    for (std::size_t limit : {read_limits::kApplicationInfoPlistBytes, read_limits::kAudioPluginInfoPlistBytes,
                              read_limits::kProjectPropertyListBytes}) {
        auto read = plist::readPropertyListDictionary(path, limit);
        ASSERT_TRUE(read.has_value()) << "read within " << limit << " bytes";
        EXPECT_TRUE(plist::identical(*read, info));
    }
}

TEST(PropertyListMemory, LargeListsOfDistinctValuesStayReadable) {
    // A settings file of 50,000 paths (about 5 MB as XML) decodes within the settings budget
    // in both formats.
    std::vector<plist::Value> paths;
    for (int i = 0; i < 50000; ++i)
        paths.push_back(plist::Value::makeString("/Users/someone/Projects/client-" + std::to_string(i) +
                                                 "/packages/web-application/node_modules/.cache"));
    const auto root = plist::Value::makeDictionary({{"ExcludedPaths", plist::Value::makeArray(paths)}});
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        const std::string bytes = plist::serialize(root, format);
        plist::DecodeBudget budget(read_limits::kSettingsDecodeBudget);
        auto decoded = plist::parse(bytes, budget);
        ASSERT_TRUE(decoded.has_value()) << bytes.size() << " bytes";
        EXPECT_EQ(decoded->find("ExcludedPaths")->array.size(), 50000u);
    }
}

}  // namespace
}  // namespace klarvesta
