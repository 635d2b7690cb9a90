/*
 * Tests UserDefaults, a typed key-value store kept in one property-list file, and checks it
 * against the file's bytes or against a second store on the same path. Typed getters return
 * nothing for a missing key or a value of another type. A change is refused, and the file is left
 * byte for byte as it was, when the text is invalid, the file is unreadable or the rewrite could
 * not be read back. Files that are damaged, huge or not regular are only read around until the
 * next change, which moves them aside to ".corrupt" names. Other keys' values must survive a
 * change exactly. Decodes are counted to check that an unchanged file is decoded once, with
 * injected status functions standing in for file systems whose clocks show no change.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListGuard.h"
#include "platform/UserDefaults.h"
#include "support/Fixture.h"
#include "support/HostilePropertyLists.h"
#include "support/LargePropertyLists.h"
#include "support/SettingsFixtures.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using plist::Value;
using testing::TempDir;

// Reads at most 1 MiB and gives "<unreadable>" on failure, so a comparison with an empty or
// missing file fails visibly.
std::string contentsOf(const std::string& path) { return fs::readFile(path, 1 << 20).value_or("<unreadable>"); }

const std::string kProjectFolders = "com.zel.klarvesta.projectFolders";
const std::string kExcludedPaths = "com.zel.klarvesta.excludedPaths";

// Measures only CPU time spent by the calling thread, so sleeping and other threads do not count.
double threadCpuSeconds() {
    std::timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A store remembers a decode only for a file whose last change is older than a clock tick.
void letTheFileAge() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

class UserDefaultsTest : public ::testing::Test {
protected:
    TempDir dir;
    // The "settings" folder does not exist yet, so the first change must create it.
    std::string file = dir / "settings/com.zel.klarvesta.plist";
};

TEST_F(UserDefaultsTest, EachTypeReadsBackAndReadsAbsentAsAnotherType) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("flag", true));
    // A valid multi-byte UTF-8 text, which must be accepted and read back unchanged.
    ASSERT_TRUE(defaults.setString("text", "caf\xC3\xA9"));
    ASSERT_TRUE(defaults.setStringArray("list", {"/a", "", "/b c"}));
    // The data holds a zero byte and the byte 0xFF. The explicit length of 4 keeps the leading
    // zero in the std::string.
    ASSERT_TRUE(defaults.setData("bytes", std::string("\0\xFF[]", 4)));

    UserDefaults reader(file);  // a second store sees what the first wrote
    EXPECT_EQ(reader.boolean("flag"), true);
    EXPECT_EQ(reader.string("text"), "caf\xC3\xA9");
    EXPECT_EQ(reader.stringArray("list"), (std::vector<std::string>{"/a", "", "/b c"}));
    EXPECT_EQ(reader.data("bytes"), std::string("\0\xFF[]", 4));

    // Each getter gives an empty optional when the key holds another type; no value is converted.
    EXPECT_FALSE(reader.string("flag"));
    EXPECT_FALSE(reader.boolean("text"));
    EXPECT_FALSE(reader.stringArray("text"));
    EXPECT_FALSE(reader.data("text"));
    EXPECT_FALSE(reader.string("bytes"));
    EXPECT_FALSE(reader.boolean("missing"));
    EXPECT_TRUE(reader.contains("bytes"));
    EXPECT_FALSE(reader.contains("missing"));
}

TEST_F(UserDefaultsTest, MissingFileReadsAbsentAndIsCreatedWithItsFolderOnFirstChange) {
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolean("flag"));
    // Reading a missing file does not create it; only the change on the next line does.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(defaults.setBoolean("flag", false));
    EXPECT_EQ(defaults.boolean("flag"), false);
}

TEST_F(UserDefaultsTest, ArrayWithANonStringReadsAbsent) {
    // The list holds one string and one integer, so stringArray gives nothing rather than the
    // strings alone.
    testing::writePlist(file,
                        Value::makeDictionary({{"list", Value::makeArray({Value::makeString("/a"), Value::makeInteger(3)})}}),
                        plist::Format::binary);
    EXPECT_FALSE(UserDefaults(file).stringArray("list"));
}

TEST_F(UserDefaultsTest, StringWhereBooleanBelongsReadsAbsentAndSurvivesOtherChanges) {
    testing::writePlist(file, Value::makeDictionary({{"flag", Value::makeString("true")}}), plist::Format::xml);
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolean("flag"));

    ASSERT_TRUE(defaults.setBoolean("other", true));
    // The mistyped value stays in the file after another key changes, and it is not treated as
    // damage: nothing is kept aside.
    EXPECT_EQ(defaults.string("flag"), "true");
    EXPECT_FALSE(defaults.boolean("flag"));
    EXPECT_EQ(defaults.lastKeptAsidePath(), "");
}

TEST_F(UserDefaultsTest, UndecodableFileReadsAbsentAndIsKeptAsideOnTheNextChange) {
    const std::string truncated = plist::serialize(
        Value::makeDictionary({{"flag", Value::makeBoolean(true)}, {"text", Value::makeString("kept")}}),
        plist::Format::xml);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case is either not a dictionary at the top or is refused by the decoder's nesting or
    // budget limits.
    const Case cases[] = {
        {"truncated", truncated.substr(0, truncated.size() / 2)},
        {"empty", ""},
        {"not a property list", "{\"flag\": true}"},
        {"array at the top", plist::serialize(Value::makeArray({Value::makeBoolean(true)}), plist::Format::binary)},
        {"nesting behind a declaration", testing::deeplyNestedXmlBehindDoctype(50000)},
        {"shared references past the decoding budget", testing::sharedWideArrays(4000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string path = caseDir / "domain.plist";
        testing::writeFile(path, c.bytes);
        UserDefaults defaults(path);

        EXPECT_FALSE(defaults.boolean("flag"));
        EXPECT_FALSE(defaults.string("text"));
        // Reading never moves a damaged file. Only the change below does.
        EXPECT_EQ(contentsOf(path), c.bytes) << "a read must not touch the file";

        ASSERT_TRUE(defaults.setBoolean("new", true));
        // The damaged bytes move unchanged to path + ".corrupt", and the new file holds only the
        // new key, so "flag" is gone.
        EXPECT_EQ(defaults.lastKeptAsidePath(), path + ".corrupt");
        EXPECT_EQ(contentsOf(path + ".corrupt"), c.bytes);
        EXPECT_EQ(defaults.boolean("new"), true);
        EXPECT_FALSE(defaults.contains("flag"));
    }
}

TEST_F(UserDefaultsTest, DatesOfOtherKeysSurviveAChangeUnaltered) {
    testing::writeFile(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>later</key><date>2100-01-01T00:00:00Z</date></dict></plist>)");
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("flag", true));
    // A date that no getter reads must still be written back in the same text form.
    EXPECT_NE(contentsOf(file).find("<date>2100-01-01T00:00:00Z</date>"), std::string::npos) << contentsOf(file);
}

TEST_F(UserDefaultsTest, ASecondUndecodableFileDoesNotReplaceTheFirstKeptAside) {
    testing::writeFile(file, "first damage");
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("a", true));
    testing::writeFile(file, "second damage");
    ASSERT_TRUE(defaults.setBoolean("b", true));

    EXPECT_EQ(contentsOf(file + ".corrupt"), "first damage");
    // The second damage goes to ".corrupt-2" instead of writing over the first file kept aside.
    EXPECT_EQ(contentsOf(file + ".corrupt-2"), "second damage");
    EXPECT_EQ(defaults.lastKeptAsidePath(), file + ".corrupt-2");
}

TEST_F(UserDefaultsTest, HugeFileIsNotReadAndIsKeptAside) {
    testing::writeFile(file, "");
    // A 3 GiB sparse file: it is refused as too large to read, yet it is moved aside whole, as its
    // logical size shows below.
    ASSERT_EQ(::truncate(file.c_str(), 3LL * 1024 * 1024 * 1024), 0);  // sparse: no real blocks
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolean("flag"));
    ASSERT_TRUE(defaults.setBoolean("flag", true));
    EXPECT_EQ(defaults.boolean("flag"), true);
    auto keptAside = fs::itemInfo(file + ".corrupt");
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->logicalSize, 3LL * 1024 * 1024 * 1024);
}

TEST_F(UserDefaultsTest, FifoInPlaceOfTheFileNeitherHangsNorIsWrittenThrough) {
    testing::makeDirs(dir / "settings");
    // A FIFO would block a read-open until a writer appeared. The store must neither wait on it
    // nor write through it, and the change moves it aside as a non-regular item.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolean("flag"));
    ASSERT_TRUE(defaults.setBoolean("flag", true));
    EXPECT_EQ(defaults.boolean("flag"), true);
    auto keptAside = fs::itemInfo(file + ".corrupt");
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->type, fs::ItemType::other);
}

TEST_F(UserDefaultsTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    UserDefaults first(file);
    UserDefaults second(file);
    ASSERT_TRUE(first.setBoolean("first", true));
    ASSERT_TRUE(second.setString("second", "x"));
    // Removing a key that does not exist still succeeds.
    ASSERT_TRUE(first.remove("nothing"));
    // Each store sees the other's key, so a change must start from the file's current contents
    // rather than from what that store read earlier.
    EXPECT_EQ(first.string("second"), "x");
    EXPECT_EQ(second.boolean("first"), true);
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNoKey) {
    constexpr int kWrites = 40;
    UserDefaults first(file);
    UserDefaults second(file);
    auto writer = [](UserDefaults& store, const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i) store.setString(prefix + std::to_string(i), "v");
    };
    // Two stores write 40 distinct keys each from two threads at once. A read-then-write that
    // overlapped another write would drop a key.
    std::thread a(writer, std::ref(first), "a");
    std::thread b(writer, std::ref(second), "b");
    a.join();
    b.join();
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_TRUE(first.contains("a" + std::to_string(i))) << i;
        EXPECT_TRUE(first.contains("b" + std::to_string(i))) << i;
    }
}

TEST_F(UserDefaultsTest, TextsThatAPropertyListCannotHoldAreRefused) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setString("text", "before"));
    const std::string before = contentsOf(file);

    // Invalid UTF-8, an embedded zero character, an array holding a cut-off UTF-8 sequence and an
    // empty key are all refused. The checks below show the file and the value are untouched.
    EXPECT_FALSE(defaults.setString("text", "bad \xFF byte"));
    EXPECT_FALSE(defaults.setString("text", std::string("nul\0inside", 10)));
    EXPECT_FALSE(defaults.setStringArray("list", {"/ok", "/bad\xC3"}));
    EXPECT_FALSE(defaults.setBoolean("", true));
    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(defaults.string("text"), "before");
}

TEST_F(UserDefaultsTest, RemoveDeletesOnlyThatKey) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("a", true));
    ASSERT_TRUE(defaults.setBoolean("b", true));
    ASSERT_TRUE(defaults.remove("a"));
    EXPECT_FALSE(defaults.contains("a"));
    EXPECT_EQ(defaults.boolean("b"), true);
}

TEST_F(UserDefaultsTest, ObserversHearEachChangeAfterTheFileHoldsIt) {
    UserDefaults defaults(file);
    std::vector<std::pair<std::string, std::optional<std::string>>> heard;
    // The observer opens a fresh store on the file, so what it records is what the file holds at
    // the moment it is called.
    auto id = defaults.addObserver([&](const std::string& key) { heard.emplace_back(key, UserDefaults(file).string(key)); });
    ASSERT_TRUE(defaults.setString("text", "one"));
    ASSERT_TRUE(defaults.remove("text"));
    // A refused change and a change made after removeObserver add nothing, which leaves exactly
    // two entries: the set, then the removal.
    EXPECT_FALSE(defaults.setString("text", "bad \xFF"));  // refused: nothing to hear
    defaults.removeObserver(id);
    ASSERT_TRUE(defaults.setString("text", "two"));

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<std::string, std::optional<std::string>>{"text", "one"}));
    EXPECT_EQ(heard[1], (std::pair<std::string, std::optional<std::string>>{"text", std::nullopt}));
}

TEST_F(UserDefaultsTest, LinkedFileStaysLinkedAndItsTargetIsWritten) {
    const std::string target = dir / "dotfiles/klarvesta.plist";
    testing::writePlist(target, Value::makeDictionary({{"kept", Value::makeBoolean(true)}}), plist::Format::xml);
    // The settings path is a link. The change must write the target and leave the link in place
    // rather than replace it with a regular file.
    testing::makeSymlink(target, file);
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("new", true));

    auto link = fs::itemInfo(file);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type, fs::ItemType::symlink);
    EXPECT_EQ(UserDefaults(target).boolean("new"), true);
    EXPECT_EQ(UserDefaults(target).boolean("kept"), true);
}

TEST_F(UserDefaultsTest, SharedListsPastTheSettingsBudgetReadCheaplyOnceAndGiveWayToTheNextChange) {
    const std::string bytes = testing::sharedListLevels(kProjectFolders);
    // The 355-byte file is well formed. Checking it with nesting one past the maximum shows that
    // only the default decoding budget rejects it.
    ASSERT_EQ(bytes.size(), 355u);
    ASSERT_EQ(plist::checkBinary(bytes, plist::kMaxNesting + 1, plist::kDefaultDecodeBudget).verdict,
              plist::GuardVerdict::overBudget)
        << "well formed, refused only for what it would cost";
    testing::writeFile(file, bytes);
    // The file is aged first so that the store may remember its refused decode.
    letTheFileAge();
    UserDefaults defaults(file);

    const double start = threadCpuSeconds();
    // Six rounds of two reads each, twelve in all, must cost one decode and under 0.05 s of this
    // thread's CPU time.
    for (int launchRead = 0; launchRead < 6; ++launchRead) {
        EXPECT_FALSE(defaults.stringArray(kProjectFolders));
        EXPECT_FALSE(defaults.contains(kProjectFolders));
    }
    const double spent = threadCpuSeconds() - start;
    EXPECT_LT(spent, 0.05) << "twelve reads of a 355-byte settings file";
    EXPECT_EQ(defaults.decodeCount(), 1u);

    // A change of another key, which would keep the shared lists.
    ASSERT_TRUE(defaults.setStringArray(kExcludedPaths, {"/p"}));
    // The file over budget is moved aside whole, and the new file holds the changed key.
    EXPECT_EQ(contentsOf(file + ".corrupt"), bytes);
    EXPECT_EQ(UserDefaults(file).stringArray(kExcludedPaths), std::vector<std::string>{"/p"});
}

TEST_F(UserDefaultsTest, AnUnchangedFileIsDecodedOnceAndAChangedOneAgain) {
    UserDefaults writer(file);
    ASSERT_TRUE(writer.setString("text", "one"));
    letTheFileAge();
    UserDefaults defaults(file);
    for (int read = 0; read < 5; ++read) EXPECT_EQ(defaults.string("text"), "one");
    // Five reads of an aged, unchanged file cost one decode.
    EXPECT_EQ(defaults.decodeCount(), 1u);

    // Rewritten in place with the same size and the same modification time.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // "one" becomes "six" of the same length. With the old times put back, only the bytes differ,
    // and the store must still notice.
    const std::string sameSize = std::regex_replace(contentsOf(file), std::regex("one"), "six");
    ASSERT_NE(sameSize, contentsOf(file));
    testing::writeFile(file, sameSize);
    const std::timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(defaults.string("text"), "six");

    // Replaced by another store.
    ASSERT_TRUE(writer.setString("text", "two"));
    EXPECT_EQ(defaults.string("text"), "two");
    // Three decodes: the first read, the read after the edit in place, and the read after the
    // other store's change.
    EXPECT_EQ(defaults.decodeCount(), 3u);
}

TEST_F(UserDefaultsTest, AChangeTheFileCouldNotReadBackIsRefusedAndTheFileKeptAsItWas) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setString("text", "kept"));
    const std::string before = contentsOf(file);

    // 13,000,000 bytes of data and 200,000 paths are both refused, since a file holding them could
    // not be read back. The file stays as it was.
    EXPECT_FALSE(defaults.setData("huge", std::string(13 * 1000 * 1000, 'x')));
    std::vector<std::string> paths;
    for (int i = 0; i < 200'000; ++i) paths.push_back("/Users/someone/Projects/p" + std::to_string(i));
    EXPECT_FALSE(defaults.setStringArray(kProjectFolders, paths));

    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(defaults.string("text"), "kept");
    paths.resize(1000);
    // 1,000 paths of the same form are accepted and read back equal.
    ASSERT_TRUE(defaults.setStringArray(kProjectFolders, paths)) << "a long list of paths fits";
    EXPECT_EQ(UserDefaults(file).stringArray(kProjectFolders), paths);
}

TEST_F(UserDefaultsTest, LongListsOfShortPathsReadBackExactlyAndTakeFurtherChanges) {
    // Three list lengths in two formats, six cases, each in its own folder.
    for (std::size_t count : {1'000u, 15'000u, 50'000u}) {
        for (auto format : {plist::Format::xml, plist::Format::binary}) {
            SCOPED_TRACE(std::to_string(count) + (format == plist::Format::xml ? " paths in xml" : " paths in binary"));
            TempDir caseDir;
            const std::string path = caseDir / "domain.plist";
            // A change keeps the file's format; a new file is XML.
            if (format == plist::Format::binary) testing::writePlist(path, Value::makeDictionary({}), format);
            const std::vector<std::string> paths = testing::shortPaths(count);
            UserDefaults writer(path);
            ASSERT_TRUE(writer.setStringArray(kProjectFolders, {"/home/ann/src"}));
            ASSERT_TRUE(writer.setStringArray(kExcludedPaths, paths));
            const std::string written = fs::readFile(path, 64 << 20).value_or("");
            // Binary files start with "bplist00", so the check confirms that the format was kept
            // (binary) or chosen (XML).
            ASSERT_EQ(written.starts_with("bplist00"), format == plist::Format::binary);

            UserDefaults reader(path);
            EXPECT_EQ(reader.stringArray(kExcludedPaths), paths) << written.size() << " bytes";
            EXPECT_EQ(reader.stringArray(kProjectFolders), std::vector<std::string>{"/home/ann/src"});
            ASSERT_TRUE(reader.setBoolean("flag", true));
            UserDefaults afterChange(path);
            EXPECT_EQ(afterChange.stringArray(kExcludedPaths), paths);
            EXPECT_EQ(afterChange.boolean("flag"), true);
            // A large valid file must not be mistaken for damage, so nothing is kept aside.
            EXPECT_EQ(reader.lastKeptAsidePath(), "");
            EXPECT_FALSE(fs::exists(path + ".corrupt"));
        }
    }
}

TEST_F(UserDefaultsTest, AFileWhoseOffsetsRepeatOneLongTextReadsAsFastAsAnyFileOfItsSize) {
    // 1 MB whose offset table points at one 512 KB text half a million times.
    const std::string hostile = testing::manyOffsetsToOneLongText(1'000'000);
    std::vector<std::string> paths;
    for (int i = 0; i < 11'000; ++i)
        paths.push_back("/Users/someone/Projects/client-" + std::to_string(i) + "/packages/web-application/node_modules/.cache");
    const std::string usual = plist::serialize(testing::settingsWithPaths(paths), plist::Format::binary);
    ASSERT_GT(usual.size(), 950'000u);
    auto cpuSecondsToRead = [this](const std::string& bytes) {
        testing::writeFile(file, bytes);
        UserDefaults defaults(file);
        const double start = threadCpuSeconds();
        defaults.stringArray(kExcludedPaths);
        return threadCpuSeconds() - start;
    };
    const double usualSeconds = cpuSecondsToRead(usual);
    ASSERT_EQ(UserDefaults(file).stringArray(kExcludedPaths), paths) << "the usual file reads";
    const double hostileSeconds = cpuSecondsToRead(hostile);
    EXPECT_FALSE(UserDefaults(file).contains(kExcludedPaths)) << "a text at the root is no settings file";
    // The hostile file must take less than four times the usual file's CPU time, so a text
    // referenced again and again is not decoded once per reference.
    EXPECT_LT(hostileSeconds, 4 * usualSeconds) << hostileSeconds << " s against " << usualSeconds << " s";
}

TEST_F(UserDefaultsTest, ARewriteKeepsTheFilesMode) {
    for (unsigned mode : {0644u, 0640u, 0600u}) {
        SCOPED_TRACE(mode);
        TempDir caseDir;
        const std::string path = caseDir / "domain.plist";
        testing::writePlist(path, Value::makeDictionary({{"kept", Value::makeBoolean(true)}}), plist::Format::xml);
        testing::setMode(path, mode);
        ASSERT_TRUE(UserDefaults(path).setBoolean("flag", true));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, mode);
    }
    // A new file is the user's alone.
    ASSERT_TRUE(UserDefaults(file).setBoolean("flag", true));
    struct stat created {};
    ASSERT_EQ(::stat(file.c_str(), &created), 0);
    // A file the store creates gets mode 0600.
    EXPECT_EQ(created.st_mode & 07777, 0600u);
}

TEST_F(UserDefaultsTest, ARewriteByRootKeepsTheFilesOwnerAndGroup) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "only root can give a file to another user";
    // A user id and a group id other than root's.
    constexpr uid_t kOtherUser = 65534;
    constexpr gid_t kOtherGroup = 65534;
    testing::writePlist(file, Value::makeDictionary({{"kept", Value::makeBoolean(true)}}), plist::Format::xml);
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_TRUE(UserDefaults(file).setBoolean("flag", true));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A rewrite by root must give the file back to its previous owner and group, not to root.
    EXPECT_EQ(after.st_uid, kOtherUser);
    EXPECT_EQ(after.st_gid, kOtherGroup);
    EXPECT_EQ(UserDefaults(file).boolean("flag"), true);
}

// A foreign key's value in a settings file that also holds {"known": false}.
struct ForeignValue {
    const char* name;
    plist::Format format;
    std::string file;           // the whole file
    std::optional<Value> kept;  // what the foreign key holds after a change; none: refused
};

// "known" comes first, so dictionary[0] in the check below is always "known".
Value withForeign(const Value& foreign) {
    return Value::makeDictionary({{"known", Value::makeBoolean(false)}, {"foreign", foreign}});
}

ForeignValue written(const char* name, plist::Format format, const Value& foreign) {
    return {name, format, plist::serialize(withForeign(foreign), format), foreign};
}

// {"known": false, "foreign": object 4}, built from raw objects (object 4 onwards).
std::string binarySettings(std::vector<std::string> foreignObjects) {
    foreignObjects.insert(foreignObjects.begin(), {"\xD2\x01\x02\x03\x04", "\x55known", "\x57" "foreign", "\x08"});
    return testing::binaryPropertyList(foreignObjects);
}

// Sets the type and the real number directly, so a date can be built from a number of seconds.
Value realValue(double r, Value::Type type = Value::Type::real) {
    Value v;
    v.type = type;
    v.real = r;
    return v;
}

std::vector<ForeignValue> foreignValues() {
    using plist::Format;
    std::vector<ForeignValue> cases;
    for (auto format : {Format::xml, Format::binary}) {
        // Each value is written in both formats. The integers sit at the 64-bit limits, and the
        // unsigned values lie above INT64_MAX.
        cases.push_back(written("text", format, Value::makeString("caf\xC3\xA9 <&> \xF0\x9F\x98\x80")));
        cases.push_back(written("zero", format, Value::makeInteger(0)));
        cases.push_back(written("INT64_MAX", format, Value::makeInteger(std::numeric_limits<std::int64_t>::max())));
        cases.push_back(written("INT64_MAX + 1", format, Value::makeUnsigned(std::uint64_t{1} << 63)));
        cases.push_back(written("UINT64_MAX", format, Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max())));
        cases.push_back(written("negative", format, Value::makeInteger(std::numeric_limits<std::int64_t>::min())));
        cases.push_back(written("reals", format, Value::makeArray({realValue(0.1), realValue(-2.5e-300), realValue(1e308)})));
        cases.push_back(written("date", format, realValue(3124137600.0, Value::Type::date)));
        cases.push_back(written("data", format, Value::makeData(std::string("\0\xFF\0", 3))));
        cases.push_back(written(
            "nested dictionaries and arrays", format,
            Value::makeDictionary({{"inner", Value::makeDictionary({{"list", Value::makeArray({Value::makeInteger(-1),
                                                                                              Value::makeDictionary({})})}})},
                                   {"empty", Value::makeArray({})}})));
    }
    cases.push_back(written("date with a fraction of a second", Format::binary, realValue(86400.25, Value::Type::date)));
    // These texts hold a zero character and the change is refused, so `kept` is empty.
    cases.push_back({"ascii text with a zero character", Format::binary, binarySettings({std::string("\x53p\0q", 4)}), std::nullopt});
    cases.push_back({"utf-16 text with a zero character", Format::binary,
                     binarySettings({std::string("\x62\x00\xE9\x00\x00", 5)}), std::nullopt});
    std::string xmlWithNul = plist::serialize(withForeign(Value::makeString("p-q")), Format::xml);
    // find locates "p-q", and + 1 is the '-', which becomes a zero character inside the XML text.
    xmlWithNul[xmlWithNul.find("p-q") + 1] = '\0';
    cases.push_back({"xml text with a zero character", Format::xml, xmlWithNul, std::nullopt});
    // A key appearing twice in a nested dictionary makes the change refused.
    cases.push_back({"key twice one level down", Format::binary,
                     binarySettings({"\xD1\x05\x06", "\x55inner", "\xD2\x07\x07\x08\x09", "\x51k", "\x10\x01", "\x10\x02"}),
                     std::nullopt});
    cases.push_back({"xml key twice two levels down", Format::xml,
                     R"(<plist version="1.0"><dict><key>known</key><false/><key>foreign</key><array><dict>)"
                     R"(<key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict></array></dict></plist>)",
                     std::nullopt});
    // The change goes through and the foreign key keeps the integer 7, so the text with a zero
    // character among the other objects does not cause a refusal.
    cases.push_back({"unreachable set and text with a zero character", Format::binary,
                     binarySettings({"\x10\x07", "\xC1\x04", std::string("\x53p\0q", 4)}), Value::makeInteger(7)});
    // An integer wider than 64 bits is refused.
    cases.push_back({"integer past 64 bits", Format::binary,
                     binarySettings({"\x14" + std::string(7, '\0') + '\x01' + std::string(8, '\0')}), std::nullopt});
    // UINT64_MAX written by hand in XML must come back as an unsigned value.
    cases.push_back({"UINT64_MAX written by hand", Format::xml,
                     R"(<plist version="1.0"><dict><key>known</key><false/><key>foreign</key>)"
                     R"(<integer>18446744073709551615</integer></dict></plist>)",
                     Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max())});
    return cases;
}

TEST_F(UserDefaultsTest, AChangeKeepsEveryOtherValueExactlyOrIsRefusedLeavingTheFile) {
    for (const auto& c : foreignValues()) {
        SCOPED_TRACE(c.name + std::string(c.format == plist::Format::xml ? " in xml" : " in binary"));
        TempDir caseDir;
        const std::string path = caseDir / "domain.plist";
        testing::writeFile(path, c.file);

        UserDefaults defaults(path);
        EXPECT_EQ(defaults.boolean("known"), false);
        // setBoolean succeeds exactly when the case expects the foreign value to be kept.
        EXPECT_EQ(defaults.setBoolean("known", true), c.kept.has_value());
        const std::string after = contentsOf(path);
        if (!c.kept) {
            EXPECT_EQ(after, c.file) << "a refused change leaves the file as it was";
            continue;
        }
        plist::DecodeBudget budget;
        auto reread = plist::parseDocument(after, budget);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->format, c.format);
        Value expected = withForeign(*c.kept);
        // The expected document is the original with "known" set to true.
        expected.dictionary[0].value = Value::makeBoolean(true);
        EXPECT_TRUE(plist::identical(reread->root, expected)) << after;
    }
}

// File systems whose clock shows no change between two edits of the same size: one that
// keeps whole seconds only, and one with fine times that stood still.
constexpr std::timespec kStoppedTime{1'700'000'000, 0};

// Every status call reports the same whole-second modification and change times, whatever edits
// happen in between.
int statusOnWholeSeconds(int fd, struct stat* info) {
    const int result = ::fstat(fd, info);
    info->st_mtim = info->st_ctim = kStoppedTime;
    return result;
}

// Like the function above, but with fixed nonzero nanoseconds, so the times look fine-grained yet
// never advance.
int statusOnAStoppedFineClock(int fd, struct stat* info) {
    const int result = ::fstat(fd, info);
    info->st_mtim = info->st_ctim = {kStoppedTime.tv_sec, 123'456'789};
    return result;
}

// Rewrites the file in place (same inode, same size) with `from` replaced by `to`.
void editInPlace(const std::string& path, const std::string& from, const std::string& to) {
    const std::string edited = std::regex_replace(contentsOf(path), std::regex(from), to);
    // The pattern must match, so the edit really changes the bytes.
    ASSERT_NE(edited, contentsOf(path));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    testing::writeFile(path, edited);
    // The old access and modification times are put back. The change time the file system sets is
    // overwritten by the injected status functions.
    const std::timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Same inode and same size, so only the bytes tell that an edit happened.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
}

TEST_F(UserDefaultsTest, AnEditOutsideTheStoreIsNeverWrittenOverWhateverTheFileTimesSay) {
    struct Case {
        const char* name;
        DomainFileReader::StatusFunction status;
        bool readsSeeTheEdit;  // fine times that stood still are trusted by reads, never by changes
    };
    const Case cases[] = {
        {"whole seconds", statusOnWholeSeconds, true},
        {"fine clock that stood still", statusOnAStoppedFineClock, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string path = caseDir / "domain.plist";
        ASSERT_TRUE(UserDefaults(path).setString("text", "one"));
        // This store reads file status through the case's function instead of the real one.
        UserDefaults defaults(path, c.status);
        EXPECT_EQ(defaults.string("text"), "one");
        EXPECT_EQ(defaults.string("text"), "one");
        EXPECT_EQ(defaults.decodeCount(), 1u) << "the same bytes are not decoded again";

        editInPlace(path, "one", "six");
        // With whole-second times, reads see the edit. With a stopped fine clock, reads may keep
        // the cached decode, so nothing is checked there.
        if (c.readsSeeTheEdit) {
            EXPECT_EQ(defaults.string("text"), "six");
        }
        // The pattern matches whichever text the file holds. The following change must start from
        // these bytes, so "ten" survives in either case.
        editInPlace(path, "six|one", "ten");
        ASSERT_TRUE(defaults.setBoolean("flag", true));

        UserDefaults reader(path);
        EXPECT_EQ(reader.string("text"), "ten") << contentsOf(path);
        EXPECT_EQ(reader.boolean("flag"), true);
        EXPECT_EQ(defaults.string("text"), "ten");
    }
}

TEST(UserDefaultsStandardFile, LivesUnderTheConfigurationFolder) {
    TempDir home;
    // The previous value is saved so it can be put back at the end, and home is pointed at a
    // temporary folder.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    locations::setHome(home.path());

    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::standardFilePath(), home.path() + "/.config/klarvesta/com.zel.klarvesta.plist");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(UserDefaults::standardFilePath(), home.path() + "/.config/klarvesta/com.zel.klarvesta.plist");
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/xdg/").c_str(), 1);
    EXPECT_EQ(UserDefaults::standardFilePath(), home.path() + "/xdg/klarvesta/com.zel.klarvesta.plist");

    if (saved) {
        ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    locations::setHome("");
}

TEST(UnprivilegedUserDefaults, UnreadableFileReadsAbsentAndIsNeverWrittenOver) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    const std::string file = dir / "domain.plist";
    testing::writePlist(file, Value::makeDictionary({{"flag", Value::makeBoolean(true)}}), plist::Format::xml);
    const std::string original = contentsOf(file);
    // With mode 0, the file exists but cannot be read. The store must not treat it as damaged: the
    // change is refused and nothing is kept aside.
    testing::setMode(file, 0);

    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolean("flag"));
    EXPECT_FALSE(defaults.setBoolean("other", true));

    testing::setMode(file, 0600);
    EXPECT_EQ(contentsOf(file), original);
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

TEST(UnprivilegedUserDefaults, UnwritableFolderRefusesTheChange) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    const std::string file = dir / "locked/domain.plist";
    testing::writePlist(file, Value::makeDictionary({{"flag", Value::makeBoolean(true)}}), plist::Format::xml);
    // The file stays readable but the folder cannot be written, so the change is refused and the
    // old value remains. The mode is put back afterwards so the folder's contents can be removed.
    testing::setMode(dir / "locked", 0500);

    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.setBoolean("flag", false));
    EXPECT_EQ(defaults.boolean("flag"), true);
    testing::setMode(dir / "locked", 0700);
}

}  // namespace
}  // namespace klarvesta
