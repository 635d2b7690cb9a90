/*
 * Tests the platform file-system layer against real trees under a TempDir. itemInfo describes an
 * item without following links, while exists and existsAsDirectory follow them. Packages are real
 * folders with a listed extension. listDirectory returns byte-ordered entries, and walk never
 * descends into links. The readers apply size limits and refuse non-regular files, and
 * createDirectories builds parent chains. The walk tests go through walkedPaths, which flattens
 * each visit into "depth:relative path" so a whole walk compares as one list. The last test must
 * run as a non-root user, since it relies on permission bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>

#include "platform/FileSystem.h"
#include "platform/Walk.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;
using testing::writeFile;

// Used as a file name to check that listing and reading handle raw name bytes that are not valid
// UTF-8.
const std::string kNonUtf8Name = "caf\xe9-\xff.bin";  // Latin-1 bytes, not UTF-8

TEST(FileSystem, ItemInfoDescribesTheItemItself) {
    TempDir dir;
    makeAllocatedFile(dir / "file", 10000);
    // A fractional time checks that modified keeps sub-second precision, here a quarter second.
    testing::setModified(dir / "file", 1700000000.25);
    makeSymlink(dir / "file", dir / "link");
    makeSymlink(dir / "missing", dir / "dangling");

    auto file = fs::itemInfo(dir / "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, fs::ItemType::regular);
    EXPECT_EQ(file->logicalSize, 10000);
    // Allocated bytes come from the disk and must match an independent measure and be at least the
    // 10,000 logical bytes.
    EXPECT_EQ(file->allocatedBytes, testing::allocatedBytes(dir / "file"));
    EXPECT_GE(file->allocatedBytes, 10000);
    EXPECT_DOUBLE_EQ(file->modified, 1700000000.25);

    // A link is described as itself: symlink type and its own inode, and the same holds for a
    // dangling link.
    auto link = fs::itemInfo(dir / "link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type, fs::ItemType::symlink);
    EXPECT_NE(link->inode, file->inode);
    auto dangling = fs::itemInfo(dir / "dangling");
    ASSERT_TRUE(dangling);
    EXPECT_EQ(dangling->type, fs::ItemType::symlink);

    makeDirs(dir / "folder");
    makeSymlink(dir / "folder", dir / "folderLink");
    // Trailing slashes on a link to a folder do not make itemInfo follow it; the result is still
    // the link.
    auto viaSlash = fs::itemInfo(dir / "folderLink//");
    ASSERT_TRUE(viaSlash);
    EXPECT_EQ(viaSlash->type, fs::ItemType::symlink);

    EXPECT_FALSE(fs::itemInfo(dir / "missing"));
    // An empty path yields no info.
    EXPECT_FALSE(fs::itemInfo(""));
    auto folder = fs::itemInfo(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->type, fs::ItemType::directory);
}

// Two links pointing at each other form a loop. exists must return false rather than fail, and a
// path through the loop is not a folder.
TEST(FileSystem, ExistenceFollowsLinksAndSurvivesLoops) {
    TempDir dir;
    makeDirs(dir / "folder");
    writeFile(dir / "file", "x");
    makeSymlink(dir / "folder", dir / "folderLink");
    makeSymlink(dir / "missing", dir / "dangling");
    makeSymlink(dir / "loopB", dir / "loopA");
    makeSymlink(dir / "loopA", dir / "loopB");

    EXPECT_TRUE(fs::exists(dir / "file"));
    EXPECT_FALSE(fs::existsAsDirectory(dir / "file"));
    EXPECT_TRUE(fs::existsAsDirectory(dir / "folderLink"));
    EXPECT_FALSE(fs::exists(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "loopA"));
    EXPECT_FALSE(fs::existsAsDirectory(dir / "loopA/x"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A package is expected to be a real folder with a listed extension, matched without regard to
// case (B.VST3). A file named .app, a link to a package, a bare "app" folder and a missing path
// are not packages.
TEST(FileSystem, PackagesAreFoldersWithABundleExtension) {
    TempDir dir;
    for (const char* name : {"A.app", "B.VST3", "C.component", "D.aaxplugin", "E.xcarchive", "F.photoslibrary"})
        makeDirs(dir / name);
    makeDirs(dir / "G.txt");
    makeDirs(dir / "app");
    writeFile(dir / "H.app", "a file, not a folder");
    makeSymlink(dir / "A.app", dir / "Link.app");

    for (const char* name : {"A.app", "B.VST3", "C.component", "D.aaxplugin", "E.xcarchive", "F.photoslibrary"})
        EXPECT_TRUE(fs::isPackage(dir / name)) << name;
    for (const char* name : {"G.txt", "app", "H.app", "Link.app", "missing.app"})
        EXPECT_FALSE(fs::isPackage(dir / name)) << name;
    for (const char* ext : {"app", "bundle", "framework", "plugin", "component", "vst", "vst3", "aaxplugin",
                            "xcarchive", "xcodeproj", "xcworkspace", "kext", "appex", "saver", "photoslibrary"})
        EXPECT_TRUE(fs::isPackageExtension(ext)) << ext;
    // Extensions are passed without a dot. "vst4" and "ap" failing shows the match is exact, not
    // by prefix.
    for (const char* ext : {"", "zip", "dmg", "vst4", "ap"}) EXPECT_FALSE(fs::isPackageExtension(ext)) << ext;
}

TEST(FileSystem, ListDirectorySortsByBytesAndTypesEntriesWithoutFollowingLinks) {
    TempDir dir;
    writeFile(dir / "list/b", "");
    writeFile(dir / "list/B", "");
    writeFile(dir / "list/.hidden", "");
    writeFile(dir / ("list/" + kNonUtf8Name), "");
    makeDirs(dir / "list/a");
    makeSymlink(dir / "list/a", dir / "list/linkToFolder");

    auto all = fs::listDirectory(dir / "list");
    ASSERT_TRUE(all);
    std::vector<std::string> names;
    std::map<std::string, fs::ItemType> types;
    for (const auto& e : *all) {
        names.push_back(e.name);
        types[e.name] = e.type;
    }
    // The expected order ".hidden", "B", "a", "b" puts uppercase before lowercase, so the sort
    // compares raw bytes. Types come from each entry itself, so the link to a folder stays a
    // symlink.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B", "a", "b", kNonUtf8Name, "linkToFolder"}) );
    EXPECT_EQ(types["a"], fs::ItemType::directory);
    EXPECT_EQ(types["b"], fs::ItemType::regular);
    EXPECT_EQ(types["linkToFolder"], fs::ItemType::symlink);

    // With hidden entries excluded the dot file drops out, leaving five entries with B first.
    auto visible = fs::listDirectory(dir / "list", false);
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->size(), 5u);
    EXPECT_EQ(visible->front().name, "B");
}

// A missing path, a file and a link to a folder all fail. An empty folder yields an empty list,
// not a failure.
TEST(FileSystem, ListDirectoryRefusesWhatIsNotAFolder) {
    TempDir dir;
    writeFile(dir / "file", "x");
    makeDirs(dir / "folder");
    makeSymlink(dir / "folder", dir / "link");
    EXPECT_FALSE(fs::listDirectory(dir / "missing"));
    EXPECT_FALSE(fs::listDirectory(dir / "file"));
    EXPECT_FALSE(fs::listDirectory(dir / "link"));
    auto empty = fs::listDirectory(dir / "folder");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// Walks `root` and records "depth:relative path" of every entry.
std::vector<std::string> walkedPaths(const std::string& root, const fs::WalkOptions& options,
                                     const std::function<fs::WalkAction(const fs::WalkEntry&)>& decide = nullptr) {
    std::vector<std::string> seen;
    fs::walk(root, options,
             [&](const fs::WalkEntry& entry) {
                 // Each entry path is expected to start with the root plus a separator, and substr
                 // drops both. For example, root/b/inner.txt at depth 2 becomes "2:b/inner.txt".
                 seen.push_back(std::to_string(entry.depth) + ":" + entry.path.substr(root.size() + 1));
                 // Without a decide callback, every entry proceeds.
                 return decide ? decide(entry) : fs::WalkAction::proceed;
             },
             nullptr);
    return seen;
}

TEST(FileSystem, WalkIsPreOrderInNameOrderAndNeverEntersLinks) {
    TempDir dir;
    writeFile(dir / "tree/b/inner.txt", "x");
    writeFile(dir / "tree/a.txt", "x");
    writeFile(dir / "tree/.dot/x", "x");
    writeFile(dir / "elsewhere/secret", "x");
    makeSymlink(dir / "elsewhere", dir / "tree/c-link");
    makeSymlink(dir / "tree", dir / "tree/b/loop");

    // Entries come in name order, and each folder's contents come before its next sibling. Links
    // (b/loop, c-link) are reported but not entered, so the loop back to the tree ends at once and
    // elsewhere/secret is never seen.
    EXPECT_EQ(walkedPaths(dir / "tree", {}),
              (std::vector<std::string>{"1:.dot", "2:.dot/x", "1:a.txt", "1:b", "2:b/inner.txt", "2:b/loop",
                                        "1:c-link"}));
    // With hidden entries excluded, .dot is not reported and nothing beneath it is visited.
    fs::WalkOptions noHidden;
    noHidden.includeHidden = false;
    EXPECT_EQ(walkedPaths(dir / "tree", noHidden),
              (std::vector<std::string>{"1:a.txt", "1:b", "2:b/inner.txt", "2:b/loop", "1:c-link"}));
}

TEST(FileSystem, WalkReportsInfoAndHonoursSkipStopAndPackages) {
    TempDir dir;
    writeFile(dir / "tree/a/1", "x");
    writeFile(dir / "tree/b/2", "x");
    writeFile(dir / "tree/Plug.vst3/Contents/bin", "x");
    makeSymlink(dir / "tree/a", dir / "tree/z");

    std::map<std::string, fs::ItemType> infoTypes;
    // Every entry is expected to carry info. The link z is described as a symlink, so the info
    // describes the entry, not its target.
    walkedPaths(dir / "tree", {}, [&](const fs::WalkEntry& e) {
        EXPECT_TRUE(e.info.has_value()) << e.path;
        if (e.info) infoTypes[e.name] = e.info->type;
        return fs::WalkAction::proceed;
    });
    EXPECT_EQ(infoTypes["a"], fs::ItemType::directory);
    EXPECT_EQ(infoTypes["1"], fs::ItemType::regular);
    EXPECT_EQ(infoTypes["z"], fs::ItemType::symlink);

    auto skipA = [](const fs::WalkEntry& e) { return e.name == "a" ? fs::WalkAction::skipDescendants : fs::WalkAction::proceed; };
    // Skipping a still reports a but not a/1. Plug.vst3 is entered here because packages are
    // entered by default.
    EXPECT_EQ(walkedPaths(dir / "tree", {}, skipA),
              (std::vector<std::string>{"1:Plug.vst3", "2:Plug.vst3/Contents", "3:Plug.vst3/Contents/bin", "1:a",
                                        "1:b", "2:b/2", "1:z"}));
    auto stopAtB = [](const fs::WalkEntry& e) { return e.name == "b" ? fs::WalkAction::stop : fs::WalkAction::proceed; };
    // Stop ends the walk right after b is reported, so b/2 and z are not visited.
    EXPECT_EQ(walkedPaths(dir / "tree", {}, stopAtB).back(), "1:b");

    fs::WalkOptions noPackages;
    noPackages.enterPackages = false;
    // With packages not entered, Plug.vst3 is reported but its contents are not.
    EXPECT_EQ(walkedPaths(dir / "tree", noPackages),
              (std::vector<std::string>{"1:Plug.vst3", "1:a", "2:a/1", "1:b", "2:b/2", "1:z"}));
}

TEST(FileSystem, WalkOfAMissingOrLinkedRootReportsTheRootAndReturnsFalse) {
    TempDir dir;
    makeDirs(dir / "real");
    writeFile(dir / "real/x", "x");
    makeSymlink(dir / "real", dir / "link");
    // A missing root, a link to a folder and a regular file all fail the same way. The visitor is
    // never called, the error handler gets exactly the root path, and walk returns false.
    for (const std::string& root : {dir / "missing", dir / "link", dir / "real/x"}) {
        std::vector<std::string> errors;
        int visits = 0;
        bool listed = fs::walk(root, {}, [&](const fs::WalkEntry&) { ++visits; return fs::WalkAction::proceed; },
                               [&](const std::string& path, int) { errors.push_back(path); return true; });
        EXPECT_FALSE(listed) << root;
        EXPECT_EQ(visits, 0) << root;
        EXPECT_EQ(errors, std::vector<std::string>{root});
    }
}

TEST(FileSystem, ReadFileHonoursTheLimitAndRefusesNonRegularFiles) {
    TempDir dir;
    writeFile(dir / "ten", "0123456789");
    makeSymlink(dir / "ten", dir / "link");
    makeDirs(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    // A file exactly at the limit is read in full (10 of 10), and readFile follows a link to a
    // regular file.
    EXPECT_EQ(fs::readFile(dir / "ten", 10), "0123456789");
    EXPECT_EQ(fs::readFile(dir / "link", 100), "0123456789");
    // One byte under the file's size fails rather than returning a cut-off prefix.
    EXPECT_FALSE(fs::readFile(dir / "ten", 9));
    EXPECT_FALSE(fs::readFile(dir / "missing", 100));
    EXPECT_FALSE(fs::readFile(dir / "folder", 100));
    auto start = std::chrono::steady_clock::now();
    // Opening a FIFO for reading can block until a writer appears. The two-second bound checks
    // that readFile returns without waiting.
    EXPECT_FALSE(fs::readFile(dir / "fifo", 100));  // must not wait for a writer
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(FileSystem, ReadSmallRegularFileRefusesLinksFifosAndFilesAtTheLimit) {
    TempDir dir;
    writeFile(dir / "ten", "0123456789");
    makeSymlink(dir / "ten", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    writeFile(dir / kNonUtf8Name, "bytes");

    // The size must be strictly below the limit: 10 bytes pass with 11 and fail with 10, and a
    // limit of 0 passes nothing. Unlike readFile, this refuses a link.
    EXPECT_EQ(fs::readSmallRegularFile(dir / "ten", 11), "0123456789");
    EXPECT_FALSE(fs::readSmallRegularFile(dir / "ten", 10));
    EXPECT_FALSE(fs::readSmallRegularFile(dir / "link", 100));
    EXPECT_FALSE(fs::readSmallRegularFile(dir / "fifo", 100));
    EXPECT_FALSE(fs::readSmallRegularFile(dir / "ten", 0));
    EXPECT_EQ(fs::readSmallRegularFile(dir / kNonUtf8Name, 100), "bytes");
}

TEST(FileSystem, CreateDirectoriesMakesParentsAndFailsOverAFile) {
    TempDir dir;
    EXPECT_TRUE(fs::createDirectories(dir / "a/b/c"));
    EXPECT_TRUE(fs::existsAsDirectory(dir / "a/b/c"));
    // An existing folder counts as success.
    EXPECT_TRUE(fs::createDirectories(dir / "a/b/c"));  // already there
    writeFile(dir / "file", "x");
    // A regular file in the chain fails the call, and nothing is created below it.
    EXPECT_FALSE(fs::createDirectories(dir / "file/sub"));
    EXPECT_FALSE(fs::exists(dir / "file/sub"));
}

TEST(UnprivilegedFileSystem, AccessTestsAndWalkErrorsReflectPermissions) {
    // Root bypasses permission bits, so the expectations below hold only for an ordinary user.
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    writeFile(dir / "tree/locked/inside", "x");
    writeFile(dir / "tree/open/file", "x");
    writeFile(dir / "readonly", "x");
    // Mode 0 makes locked unlistable. The walk still reports it, and its failed listing goes to
    // the error handler with EACCES.
    testing::setMode(dir / "tree/locked", 0);
    testing::setMode(dir / "readonly", 0444);

    EXPECT_FALSE(fs::isReadable(dir / "tree/locked"));
    EXPECT_TRUE(fs::isReadable(dir / "readonly"));
    EXPECT_FALSE(fs::isWritable(dir / "readonly"));
    EXPECT_TRUE(fs::isWritable(dir / "tree/open/file"));
    EXPECT_FALSE(fs::listDirectory(dir / "tree/locked"));

    std::vector<std::string> errors, seen;
    bool listed = fs::walk(dir / "tree", {}, [&](const fs::WalkEntry& e) { seen.push_back(e.name); return fs::WalkAction::proceed; },
                           [&](const std::string& path, int error) {
                               errors.push_back(path);
                               EXPECT_EQ(error, EACCES);
                               return true;
                           });
    // A handler answering true lets the walk go on and return true. The walk reports locked, then
    // open and its file, and never inside.
    EXPECT_TRUE(listed);
    EXPECT_EQ(errors, std::vector<std::string>{dir / "tree/locked"});
    EXPECT_EQ(seen, (std::vector<std::string>{"locked", "open", "file"}));

    // An error handler that answers "stop" ends the walk at the unreadable folder.
    seen.clear();
    fs::walk(dir / "tree", {}, [&](const fs::WalkEntry& e) { seen.push_back(e.name); return fs::WalkAction::proceed; },
             [](const std::string&, int) { return false; });
    // A handler answering false stops at the first unreadable folder, so only locked is reported.
    EXPECT_EQ(seen, std::vector<std::string>{"locked"});
}

}  // namespace
}  // namespace klarvesta
