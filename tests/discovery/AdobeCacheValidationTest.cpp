/*
 * Tests AdobeCacheScanner::validateFolder. It returns nothing for a folder that holds only the
 * cache file types expected for the given AdobeCacheType. Otherwise it returns a refusal naming
 * the problem: a home, Library or disk root, a path that is missing, linked or not a folder, a
 * folder that cannot be listed, unreadable contents, no recognised files, links, unusual file
 * types or foreign files. folderWith builds each tree from a short text notation, and refusalText
 * compares only the text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "discovery/AdobeCacheScanner.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using namespace testing;

const std::string kRoot = "Choose the exact cache folder, not a home, Library, or disk root.";
const std::string kNotAFolder =
    "This is not an accessible, unlinked cache folder. Check the location in Adobe's settings.";
const std::string kNotListable =
    "This folder could not be inspected. Use Adobe's built-in cleanup or check permissions.";
const std::string kUnreadable = "Some files could not be inspected. Check permissions and rescan.";
const std::string kNothing =
    "No supported cache files were identified. Confirm the exact cache folder in Adobe's settings.";
const std::string kLinks = "This folder contains links. Review it in Finder or use Adobe's built-in cleanup.";
const std::string kOdd = "This folder contains unrecognized file types. Use Adobe's built-in cleanup.";
const std::string kForeign =
    "This folder contains files outside the supported cache formats. Project files, source media, exports, and "
    "other data will not be removed as a cache folder. Review it in Finder or use Adobe's built-in cleanup.";

// Builds a folder from relative names: a trailing "/" makes a folder, "name -> target"
// a symbolic link, "name|" a FIFO, anything else a 10-byte file.
std::string folderWith(const TempDir& dir, const std::string& name, const std::vector<std::string>& entries) {
    std::string folder = dir / name;
    makeDirs(folder);
    for (const auto& entry : entries) {
        std::string path = folder + "/" + entry;
        if (auto arrow = entry.find(" -> "); arrow != std::string::npos) {
            // The link target is used verbatim, so "/etc" makes an absolute link that leaves the
            // tree.
            makeSymlink(entry.substr(arrow + 4), folder + "/" + entry.substr(0, arrow));
        } else if (entry.back() == '/') {
            makeDirs(path);
        } else if (entry.back() == '|') {
            // Removes the "|" marker. The parent folder is created explicitly before mkfifo.
            path.pop_back();
            makeDirs(paths::parent(path));
            if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
        } else {
            writeFile(path, "0123456789");
        }
    }
    return folder;
}

TEST(AdobeCacheValidation, FolderContents) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        AdobeCacheType type;
        std::optional<std::string> expected;
    };
    // .DS_Store files are ignored but do not count as cache files, and extensions match without
    // regard to case. Each type accepts only its own extensions. Between a link and a foreign
    // file, the refusal follows whichever the walk meets first, as the paired cases show. A FIFO
    // with a cache extension is refused for its file type.
    const std::vector<Case> cases{
        {"database files", {"db.mcdb", "db.mcdb-wal", ".DS_Store"}, AdobeCacheType::premiereDatabase, std::nullopt},
        {"database files as media", {"db.mcdb", "db.mcdb-wal", ".DS_Store"}, AdobeCacheType::premiereMedia, kForeign},
        {"media files in capitals and subfolders",
         {"Audio.CFA", "a/b/peak.pek", "a/index.ims", "x.mpgindex", "empty/"},
         AdobeCacheType::premiereMedia,
         std::nullopt},
        {"disk cache", {"00/frame.aecache", "01/frame.AECACHE"}, AdobeCacheType::afterEffectsDisk, std::nullopt},
        {"only .DS_Store", {".DS_Store", "sub/.DS_Store"}, AdobeCacheType::premiereMedia, kNothing},
        {"empty", {}, AdobeCacheType::afterEffectsDisk, kNothing},
        {"file without extension", {"a.cfa", "README"}, AdobeCacheType::premiereMedia, kForeign},
        {"hidden foreign file", {"a.cfa", ".notes.txt"}, AdobeCacheType::premiereMedia, kForeign},
        {"project file", {"a.aecache", "Project.aep"}, AdobeCacheType::afterEffectsDisk, kForeign},
        {"link deep inside", {"a.cfa", "x/y/z.cfa", "x/y/z-link -> /etc"}, AdobeCacheType::premiereMedia, kLinks},
        {"foreign file met before the link", {"a.txt", "b-link -> /etc"}, AdobeCacheType::premiereMedia, kForeign},
        {"link met before the foreign file", {"a-link -> /etc", "b.txt"}, AdobeCacheType::premiereMedia, kLinks},
        {"fifo", {"a.cfa", "pipe.cfa|"}, AdobeCacheType::premiereMedia, kOdd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh directory, so no entries leak between cases.
        TempDir dir;
        EXPECT_EQ(refusalText(AdobeCacheScanner::validateFolder(folderWith(dir, "Cache", c.entries), c.type)),
                  c.expected);
    }
}

TEST(AdobeCacheValidation, RootsAreRefused) {
    TempDir dir;
    std::string home = dir / "home";
    makeDirs(home + "/Library");
    writeFile(home + "/Library/a.cfa", "x");
    locations::setHome(home);
    // Paths are normalised before they are compared, so a trailing slash or "/../Library/." still
    // resolves to a root. A direct child of /Volumes counts as a root, but a folder inside it does
    // not.
    std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {home, kRoot},
        {home + "/", kRoot},
        {home + "/Library", kRoot},
        {home + "/Library/../Library/.", kRoot},
        {"/", kRoot},
        {"/Volumes/Media", kRoot},
        {"/Volumes/Media/", kRoot},
        {"/Volumes/Media/Cache", kNotAFolder},  // inside a volume: not a root (and missing here)
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(refusalText(AdobeCacheScanner::validateFolder(path, AdobeCacheType::premiereMedia)), expected);
    }
    // Clears the home override so later tests see the default.
    locations::setHome("");
}

TEST(AdobeCacheValidation, LinkedMissingOrNonFolderPathsAreRefused) {
    TempDir dir;
    std::string real = folderWith(dir, "real", {"a.cfa"});
    makeSymlink(real, dir / "link");
    makeSymlink(dir.path(), dir / "parent-link");
    writeFile(dir / "file.cfa", "x");
    // The real folder is valid, so each refusal below comes only from the form of the path.
    ASSERT_EQ(AdobeCacheScanner::validateFolder(real, AdobeCacheType::premiereMedia), std::nullopt);
    // A link, a path through a linked parent, a plain file and a missing path all get the same
    // text.
    for (const std::string& path : {dir / "link", dir / "parent-link/real", dir / "file.cfa", dir / "missing"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(refusalText(AdobeCacheScanner::validateFolder(path, AdobeCacheType::premiereMedia)), kNotAFolder);
    }
}

TEST(UnprivilegedAdobeCacheValidation, UnreadableFoldersAreReported) {
    ASSERT_FALSE(runningAsRoot());
    TempDir dir;
    std::string withLockedSubfolder = folderWith(dir, "a", {"a.cfa", "locked/b.cfa"});
    setMode(withLockedSubfolder + "/locked", 0);
    std::string locked = folderWith(dir, "b", {"a.cfa"});
    setMode(locked, 0);

    // A locked subfolder gives the partial "some files" text, while a locked top folder cannot be
    // listed at all.
    EXPECT_EQ(refusalText(AdobeCacheScanner::validateFolder(withLockedSubfolder, AdobeCacheType::premiereMedia)),
              kUnreadable);
    EXPECT_EQ(refusalText(AdobeCacheScanner::validateFolder(locked, AdobeCacheType::premiereMedia)), kNotListable);
}

}  // namespace
}  // namespace klarvesta
