// The application search, name normalisation and the protected-content test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "discovery/PluginLeftoverScanner.h"
#include "discovery/PluginLeftoverScannerInternal.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeApplication;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;
using testing::writeFile;

// The cases show what normalizedName drops: spaces, hyphens, punctuation, the registered sign and
// an emoji; a combining accent, the fraction one half and the roman numeral twelve are kept as
// they are, and empty input stays empty.
TEST(PluginLeftoverNames, KeepLettersMarksAndNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ua connect", "uaconnect"},
        {"th-u", "thu"},
        {"steven slate® audio center!", "stevenslateaudiocenter"},
        {"cafe\u0301 \u00bd \u216b", "cafe\u0301\u00bd\u216b"},  // combining mark, vulgar fraction, roman numeral
        {"\xF0\x9F\x8E\xB9 piano", "piano"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(plugin_leftover::normalizedName(input), expected) << input;
}

// Each test gets its own fresh temporary folder through the fixture.
class ApplicationSearch : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ApplicationSearch, FindsApplicationsWithoutEnteringThem) {
    // UA Connect.app has no display name and an XML Info.plist; Helper.app, two folders down in
    // Apps, has a binary one and a display name.
    makeApplication(dir / "Apps/UA Connect.app", "com.uaudio.Connect", std::nullopt, plist::Format::xml);
    makeApplication(dir / "Apps/Audio/Tools/Helper.app", "com.acme.helper", "Acme Helper!", plist::Format::binary);
    // Inner.app inside another application, Tool.app inside Utilities.localized and Secret.app
    // inside a dot folder must not be found, so none of their identifiers or names appear below.
    makeApplication(dir / "Apps/UA Connect.app/Contents/Helpers/Inner.app", "com.hidden.inner", std::nullopt);
    makeApplication(dir / "Apps/Utilities.localized/Tool.app", "com.hidden.tool", std::nullopt);
    makeApplication(dir / "Apps/.hidden/Secret.app", "com.hidden.secret", std::nullopt);
    makeApplication(dir / "Home/Applications/Mine.app", "org.me.mine", "Mine", plist::Format::xml);

    auto inventory = plugin_leftover::applicationInventory({dir / "Apps", dir / "Home/Applications"});

    EXPECT_TRUE(inventory.isComplete);
    EXPECT_TRUE(inventory.warnings.empty());
    // Last folder first: the home applications, then /Apps, whose subfolders come after its own entries.
    EXPECT_EQ(inventory.bundleIdentifiers,
              (std::vector<std::string>{"org.me.mine", "com.uaudio.Connect", "com.acme.helper"}));
    // Names come from both the bundle's file name and its display name: Helper.app gives helper
    // and "Acme Helper!" gives acmehelper, while UA Connect.app gives uaconnect.
    EXPECT_EQ(inventory.normalizedNames, (std::set<std::string>{"mine", "uaconnect", "helper", "acmehelper"}));
}

TEST_F(ApplicationSearch, ReadsLinkedApplicationsAndReportsOtherLinks) {
    makeApplication(dir / "Elsewhere/Real.app", "com.acme.real", std::nullopt);
    makeDirs(dir / "Elsewhere/Folder");
    writeFile(dir / "Elsewhere/file.txt", "x");
    // The link's .APP suffix in capitals still marks it as an application, and the link is
    // followed to read Real.app's identifier.
    makeSymlink(dir / "Elsewhere/Real.app", dir / "Apps/Linked.APP");
    makeSymlink(dir / "Elsewhere/Folder", dir / "Apps/Folder Link");
    makeSymlink(dir / "Elsewhere/file.txt", dir / "Apps/File Link");

    auto inventory = plugin_leftover::applicationInventory({dir / "Apps"});

    // The two links that were not followed leave the search incomplete even though the application
    // link was read.
    EXPECT_FALSE(inventory.isComplete);
    EXPECT_EQ(inventory.bundleIdentifiers, std::vector<std::string>{"com.acme.real"});
    // The name is taken from the link, Linked.APP, not from its target Real.app.
    EXPECT_EQ(inventory.normalizedNames, std::set<std::string>{"linked"});
    // The warnings are in path order, and a link to a plain file gets the same folder wording as a
    // link to a folder.
    EXPECT_EQ(inventory.warnings,
              (std::vector<std::string>{"Linked application folder was not followed: " + dir / "Apps/File Link",
                                        "Linked application folder was not followed: " + dir / "Apps/Folder Link"}));
}

// Seven .app entries yield no identifier: a cut-off XML plist, no Contents at all, a plain file, a
// plist whose root is an array, a FIFO, a link to itself, and Good.app made with no identifier.
TEST_F(ApplicationSearch, UnreadableMetadataMakesTheSearchIncomplete) {
    writeFile(dir / "Apps/Corrupt.app/Contents/Info.plist", "<plist><dict><key>CFBundleIdentifier");
    makeDirs(dir / "Apps/NoPlist.app");
    writeFile(dir / "Apps/File.app", "a file named like an application");
    testing::writePlist(dir / "Apps/List.app/Contents/Info.plist", plist::Value::makeArray({}), plist::Format::binary);
    makeApplication(dir / "Apps/Good.app", std::nullopt, std::nullopt);
    makeDirs(dir / "Apps/Fifo.app/Contents");
    // A FIFO opened for reading waits for a writer, so a search that opened it plainly would hang
    // here.
    ASSERT_EQ(::mkfifo((dir / "Apps/Fifo.app/Contents/Info.plist").c_str(), 0644), 0);  // must not block the search
    makeSymlink(dir / "Apps/Loop.app", dir / "Apps/Loop.app");

    auto inventory = plugin_leftover::applicationInventory({dir / "Apps"});

    EXPECT_FALSE(inventory.isComplete);
    EXPECT_TRUE(inventory.bundleIdentifiers.empty());
    // Every .app entry still contributes its name, even when its metadata fails.
    EXPECT_EQ(inventory.normalizedNames,
              (std::set<std::string>{"corrupt", "fifo", "noplist", "file", "list", "good", "loop"}));
    const std::string prefix = "Application metadata could not be inspected: ";
    // Good.app gives no warning though it has no identifier; the other six are warned about in
    // path order.
    EXPECT_EQ(inventory.warnings,
              (std::vector<std::string>{prefix + dir / "Apps/Corrupt.app", prefix + dir / "Apps/Fifo.app",
                                        prefix + dir / "Apps/File.app", prefix + dir / "Apps/List.app",
                                        prefix + dir / "Apps/Loop.app", prefix + dir / "Apps/NoPlist.app"}));
}

// Apps is a link to Real, so Tool.app is reached twice yet its identifier is kept once; Missing
// does not exist and gives neither a warning nor an incomplete search.
TEST_F(ApplicationSearch, MissingFoldersAreSilentAndLinkedFoldersAreResolved) {
    makeApplication(dir / "Real/Tool.app", "com.acme.tool", std::nullopt);
    makeSymlink(dir / "Real", dir / "Apps");

    auto inventory = plugin_leftover::applicationInventory({dir / "Missing", dir / "Apps", dir / "Real"});
    EXPECT_TRUE(inventory.isComplete);
    EXPECT_TRUE(inventory.warnings.empty());
    EXPECT_EQ(inventory.bundleIdentifiers, std::vector<std::string>{"com.acme.tool"});  // listed once

    // An empty folder list gives a complete, empty inventory.
    auto none = plugin_leftover::applicationInventory({});
    EXPECT_TRUE(none.isComplete);
    EXPECT_TRUE(none.bundleIdentifiers.empty() && none.normalizedNames.empty() && none.warnings.empty());
}

// Another file system mounted inside an application folder is not searched: the search says so
// and is incomplete. An application that is itself a mount point is still read.
TEST_F(ApplicationSearch, AMountedFolderIsNotSearchedAndMakesTheSearchIncomplete) {
    makeApplication(dir / "Elsewhere/Hidden.app", "com.acme.hidden", std::nullopt);
    makeApplication(dir / "Bundle", "com.acme.mountedapp", std::nullopt);
    makeApplication(dir / "Apps/Own.app", "com.acme.own", std::nullopt);
    // Apps/Mounted and Apps/Whole.app are empty here; they receive content only through the bind
    // mounts made in the check below.
    makeDirs(dir / "Apps/Mounted");
    makeDirs(dir / "Apps/Whole.app");

    // The check runs through the macro in a separate mount namespace; the lambda returns an empty
    // string when every check passes and a short description of the first mismatch otherwise.
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(dir / "Elsewhere", dir / "Apps/Mounted"); !error.empty()) return error;
        if (auto error = testing::bindMount(dir / "Bundle", dir / "Apps/Whole.app"); !error.empty()) return error;
        auto inventory = plugin_leftover::applicationInventory({dir / "Apps"});
        std::string found;
        for (const auto& identifier : inventory.bundleIdentifiers) found += identifier + " ";
        // com.acme.hidden from the mounted Elsewhere must be absent, while Whole.app, itself the
        // mount point of Bundle, is read after Own.app.
        if (found != "com.acme.own com.acme.mountedapp ") return "found: " + found;
        if (inventory.isComplete) return "complete";
        const std::vector<std::string> expected = {"Application folder could not be inspected: " + dir / "Apps/Mounted"};
        // On a mismatch only the number of warnings is reported.
        if (inventory.warnings != expected) return "warnings: " + std::to_string(inventory.warnings.size());
        return "";
    });
}

// Each case builds a folder and states whether containsProtectedContent must find protected
// content in it.
TEST(PluginLeftoverProtectedContent, AnyProtectedEntryAtAnyDepth) {
    struct Case {
        const char* label;
        std::function<void(const std::string& folder)> make;
        bool isProtected;
    };
    const std::vector<Case> cases = {
        {"empty folder", [](const std::string&) {}, false},
        {"plain cache files",
         [](const std::string& f) {
             // Ordinary files, including .DS_Store and a log inside a bundle, are not protected.
             writeFile(f + "/cache.db", "x");
             writeFile(f + "/.DS_Store", "x");
             writeFile(f + "/Sub.bundle/Contents/log.txt", "x");
         },
         false},
        {"keyword in a file name", [](const std::string& f) { writeFile(f + "/Factory Presets.txt", "x"); }, true},
        {"keyword in any letter case deep down", [](const std::string& f) { writeFile(f + "/a/b/c/My LICENCE", "x"); },
         true},
        {"keyword in a folder name", [](const std::string& f) { makeDirs(f + "/Sound Banks"); }, true},
        {"extension in capitals", [](const std::string& f) { writeFile(f + "/kick.WAV", "x"); }, true},
        {"extension inside a package", [](const std::string& f) { writeFile(f + "/X.bundle/Contents/a.nki", "x"); },
         true},
        {"hidden token file", [](const std::string& f) { writeFile(f + "/.token", "x"); }, true},
        {"link to a plain file",
         [](const std::string& f) {
             writeFile(f + "/data", "x");
             // A link below the folder counts as protected whether its target is a plain file or,
             // in the next case, missing.
             makeSymlink(f + "/data", f + "/sub/alias");
         },
         true},
        {"dangling link", [](const std::string& f) { makeSymlink("/nonexistent", f + "/gone"); }, true},
    };
    TempDir dir;
    // n gives each case its own folder, so no case sees another's files.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string folder = dir / ("case" + std::to_string(n++));
        makeDirs(folder);
        c.make(folder);
        EXPECT_EQ(plugin_leftover::containsProtectedContent(folder), c.isProtected);
    }
}

TEST(PluginLeftoverProtectedContent, AFolderThatCannotBeListedIsProtected) {
    TempDir dir;
    makeDirs(dir / "real");
    makeSymlink(dir / "real", dir / "link");
    // A path that does not exist and a link to a folder both count as protected, while the real,
    // empty folder does not.
    EXPECT_TRUE(plugin_leftover::containsProtectedContent(dir / "missing"));
    EXPECT_TRUE(plugin_leftover::containsProtectedContent(dir / "link"));
    EXPECT_FALSE(plugin_leftover::containsProtectedContent(dir / "real"));
}

}  // namespace
}  // namespace klarvesta
