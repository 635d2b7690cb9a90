// Finishing the staging folders that stopped permanent removals left: which entries count as
// such a folder, and that everything else beside them is left as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/RemovalLeftovers.h"
#include "platform/RemovalStaging.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::TempDir;

constexpr unsigned kOtherUser = 65534;  // nobody
constexpr const char* kDigits = "0123456789abcdef";

std::string staging(const std::string& itemName) { return ".klarvesta-removing-" + itemName + "-" + kDigits; }

// A staging folder as a stopped removal leaves it: mode 0700, holding what is left of `item`.
void makeLeftover(const std::string& folder, const std::string& itemName, unsigned mode = 0700) {
    const std::string path = folder + "/" + staging(itemName);
    testing::writeFile(path + "/" + itemName + "/sub/left.txt", "left");
    testing::writeFile(path + "/" + itemName + "/also.txt", "also left");
    testing::setMode(path, mode);
}

fs::LeftoverSweep sweep(const std::string& folder) {
    fs::Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fs::finishStoppedRemovals(handle.get(), folder);
}

std::string failuresOf(const fs::LeftoverSweep& sweep) {
    std::string text;
    for (const auto& failure : sweep.failures) text += failure.text + "\n";
    return text;
}

TEST(StagingFolderName, HasTheShapeThatStagingGives) {
    const struct {
        std::string name;
        bool matches;
    } cases[] = {
        {staging("cache"), true},
        {staging("a-b"), true},
        {".klarvesta-removing--0123456789abcdef", false},   // no item name
        {".klarvesta-removing-cache-0123456789ABCDEF", false},  // upper-case digits
        {".klarvesta-removing-cache-0123456789abcde", false},   // 15 digits
        {".klarvesta-removing-cache_0123456789abcdef", false},  // no dash before the digits
        {".klarvesta-removing-cache-0123456789abcdeg", false},
        {".klarvesta-removed-cache-0123456789abcdef", false},
        {"klarvesta-removing-cache-0123456789abcdef", false},
        {".klarvesta-removing-", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fs::isStagingFolderName(c.name), c.matches) << c.name;
    // Whatever the item's name, long or not, the staging folder made for it has the shape.
    for (const std::string& item : {std::string("cache"), std::string(NAME_MAX, 'x'), std::string(120, '\xC3') + "\xA9"})
        EXPECT_TRUE(fs::isStagingFolderName(fs::RemovalStaging::nameFor(item))) << item.size();
}

TEST(RemovalLeftovers, FinishesThePrivateFoldersOfThisUserAndLeavesEverythingElse) {
    TempDir dir;
    const std::string data = dir / "data";
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    // Finished: a folder holding what is left of its item, with a link out of it, and an empty one.
    makeLeftover(data, "cache");
    testing::makeSymlink(dir / "outside", data + "/" + staging("cache") + "/cache/sub/link");
    testing::makeDirs(data + "/" + staging("empty"));
    testing::setMode(data + "/" + staging("empty"), 0700);
    // Left alone: a folder others may enter, names of another shape, a link to a private folder,
    // a file, a folder holding something else than its item, or more than its item.
    makeLeftover(data, "shared", 0750);
    makeLeftover(data, "sticky", 01700);
    testing::writeFile(data + "/.klarvesta-removing-upper-0123456789ABCDEF/upper/a.txt", "a");
    testing::setMode(data + "/.klarvesta-removing-upper-0123456789ABCDEF", 0700);
    testing::writeFile(data + "/.klarvesta-removing-short-0123456789abcde/short/a.txt", "a");
    testing::setMode(data + "/.klarvesta-removing-short-0123456789abcde", 0700);
    makeLeftover(dir / "private", "linked");
    testing::makeSymlink(dir / ("private/" + staging("linked")), data + "/" + staging("linked"));
    testing::writeFile(data + "/" + staging("file"), "a file");
    testing::writeFile(data + "/" + staging("named") + "/someone-else/a.txt", "a");
    testing::setMode(data + "/" + staging("named"), 0700);
    makeLeftover(data, "two");
    testing::writeFile(data + "/" + staging("two") + "/second.txt", "b");
    testing::writeFile(data + "/neighbour.txt", "a neighbour");
    const std::string kept = testing::treeListing(data, [](const std::string& relative) {
        return relative == staging("cache") || relative == staging("empty");
    });
    const std::string outside = testing::treeListing(dir / "outside");
    const std::string linkedTo = testing::treeListing(dir / "private");

    const fs::LeftoverSweep result = sweep(data);

    EXPECT_EQ(result.finished, 2);
    EXPECT_EQ(failuresOf(result), "");
    EXPECT_EQ(testing::treeListing(data), kept);
    EXPECT_EQ(testing::treeListing(dir / "outside"), outside);
    EXPECT_EQ(testing::treeListing(dir / "private"), linkedTo);
}

TEST(RemovalLeftovers, APrivateFolderOfAnotherUserIsLeftAlone) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root to make a private folder of uid " << kOtherUser;
    TempDir dir;
    const std::string data = dir / "data";
    makeLeftover(data, "theirs");
    ASSERT_EQ(::lchown((data + "/" + staging("theirs")).c_str(), kOtherUser, kOtherUser), 0) << std::strerror(errno);
    const std::string before = testing::treeListing(data);

    const fs::LeftoverSweep result = sweep(data);

    EXPECT_EQ(result.finished, 0);
    EXPECT_EQ(failuresOf(result), "");
    EXPECT_EQ(testing::treeListing(data), before);
}

// A file system mounted inside what is left is never entered; one mounted on the staging
// folder itself is not taken for one.
TEST(RemovalLeftovers, AMountInsideOrOnAStagingFolderIsNotEntered) {
    TempDir dir;
    const std::string data = dir / "data";
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    testing::makeDirs(dir / "private-outside");
    testing::setMode(dir / "private-outside", 0700);
    testing::writeFile(dir / "private-outside/mounted/a.txt", "keep me too");
    makeLeftover(data, "holds");
    makeLeftover(data, "mounted");
    const std::string outside = testing::treeListing(dir / "outside");
    const std::string privateOutside = testing::treeListing(dir / "private-outside");

    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(dir / "outside", data + "/" + staging("holds") + "/holds/sub"); !error.empty())
            return error;
        if (auto error = testing::bindMount(dir / "private-outside", data + "/" + staging("mounted")); !error.empty())
            return error;
        const fs::LeftoverSweep result = sweep(data);
        if (result.finished != 0) return "finished " + std::to_string(result.finished) + " of them";
        if (result.failures.size() != 1 || result.failures[0].text.find("mounted") == std::string::npos)
            return "expected one failure for the mount inside, got: " + failuresOf(result);
        return "";
    });
    EXPECT_EQ(testing::treeListing(dir / "outside"), outside);
    EXPECT_EQ(testing::treeListing(dir / "private-outside"), privateOutside);
}

}  // namespace
}  // namespace klarvesta
