/*
 * Tests measureFolderTree on real trees built in a temporary folder. Each expected TreeSize is the
 * sum of allocatedBytes over the files counted, together with a completeness flag. The fixture
 * measures every tree once with the calling thread alone and five times with a shared four-thread
 * pool. The cases cover wide and very deep trees, hard links, symbolic links, things that are not
 * folders, a blocked pool, several callers at once, a tree changing during the measurement, and
 * unreadable folders.
 */
#include "platform/TreeMeasure.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/WorkerPool.h"
#include "support/DeepChain.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using fs::TreeSize;
using testing::allocatedBytes;
using testing::DeepChain;
using testing::makeAllocatedFile;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;

// Creates a file of `bytes` and returns its allocated size.
std::int64_t addFile(const std::string& path, std::int64_t bytes) {
    makeAllocatedFile(path, bytes);
    return allocatedBytes(path);
}

// Every tree is measured by the calling thread alone and, several times over, with a pool that
// joins after the first folder, so that folders are handed between threads.
class TreeMeasure : public ::testing::Test {
protected:
    TreeSize alone(const std::string& path) { return fs::measureFolderTree(path, {nullptr, 0}); }
    TreeSize helped(const std::string& path) { return fs::measureFolderTree(path, {&pool_, 1}); }

    void expectMeasured(const std::string& path, TreeSize expected) {
        EXPECT_EQ(alone(path), expected) << "one thread";
        // Several helped rounds are run because the way folders are handed between threads varies
        // from run to run, so a race shows up only in some rounds.
        for (int round = 0; round < 5; ++round) EXPECT_EQ(helped(path), expected) << "helped, round " << round;
    }

    // This one pool lives as long as the fixture and is shared by every helped() call, including
    // concurrent ones.
    platform::WorkerPool pool_{4};
};

TEST_F(TreeMeasure, AWideTreeIsSummedExactly) {
    TempDir dir;
    std::int64_t bytes = 0;
    for (int i = 0; i < 10'000; ++i) {
        // 10,000 folders are spread over 100 parents, w0 to w99, with 100 folders each.
        const std::string folder = dir / ("tree/w" + std::to_string(i / 100) + "/f" + std::to_string(i));
        // Only every fourth folder gets a file, which makes 2,500 files of size 1 + i % 9000 (i =
        // 9004 gives 5 bytes). The other 7,500 folders are empty but must still be listed.
        if (i % 4 == 0) bytes += addFile(folder + "/x", 1 + i % 9000);
        else makeDirs(folder);
    }
    expectMeasured(dir / "tree", {bytes, true});
}

TEST_F(TreeMeasure, HiddenFilesBundlesOddNamesAndHardLinksCountPerPath) {
    TempDir dir;
    std::int64_t bytes = addFile(dir / "tree/.hidden/a", 10'000);
    bytes += addFile(dir / "tree/Tool.app/Contents/MacOS/Tool", 30'000);
    bytes += addFile(dir / "tree/deep/er/\xff\xfe-not-utf8", 40'000);
    const std::int64_t shared = addFile(dir / "tree/x/shared", 50'000);
    makeDirs(dir / "tree/y");
    // Two more hard links make three paths name one file. The expected total counts it three
    // times, so links are not deduplicated.
    ASSERT_EQ(::link((dir / "tree/x/shared").c_str(), (dir / "tree/y/twin").c_str()), 0);
    ASSERT_EQ(::link((dir / "tree/x/shared").c_str(), (dir / "tree/x/again").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "tree/y/pipe").c_str(), 0644), 0);
    makeAllocatedFile(dir / "tree/empty", 0);
    // The pipe and the zero-length file add no bytes, and they do not make the result partial
    // either.
    expectMeasured(dir / "tree", {bytes + 3 * shared, true});
}

TEST_F(TreeMeasure, LinksToFoldersAndFilesAreNeverFollowed) {
    TempDir dir;
    addFile(dir / "outside/blob", 1'000'000);
    const std::int64_t own = addFile(dir / "tree/a/own", 10'000);
    makeSymlink(dir / "outside", dir / "tree/a/toFolder");
    makeSymlink(dir / "outside/blob", dir / "tree/a/b/toFile");
    // If these links were followed, "loop" would re-enter the tree without end and "up" would
    // leave it, so a correct result depends on never following them.
    makeSymlink(dir / "tree", dir / "tree/a/b/loop");
    makeSymlink("../..", dir / "tree/a/b/up");
    makeSymlink(dir / "nowhere", dir / "tree/dangling");
    makeSymlink(dir / "outside", dir / "link");
    expectMeasured(dir / "tree", {own, true});
    // A start path that is itself a link to a folder is not followed, so it measures like a
    // non-folder: zero bytes, partial.
    expectMeasured(dir / "link", {0, false});
}

TEST_F(TreeMeasure, WhatIsNotAFolderMeasuresNothing) {
    TempDir dir;
    addFile(dir / "file", 10'000);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    for (const char* name : {"file", "pipe", "missing"}) {
        SCOPED_TRACE(name);
        expectMeasured(dir / name, {0, false});
    }
    makeDirs(dir / "empty");
    // Zero bytes are reported as complete only when there is a folder that could be listed.
    expectMeasured(dir / "empty", {0, true});
}

TEST_F(TreeMeasure, ATreeDeeperThanALongPathIsMeasuredCompletely) {
    TempDir dir;
    makeDirs(dir / "tree");
    const DeepChain chain(dir / "tree", 2500, 100);  // 5,000 bytes of path below the tree
    // chain.bytes() gives the expected total for whatever files the chain placed along its levels.
    expectMeasured(dir / "tree", {chain.bytes(), true});
}

TEST_F(TreeMeasure, ABusyPoolNeverHoldsAMeasurementUp) {
    TempDir dir;
    std::int64_t bytes = 0;
    for (int i = 0; i < 200; ++i) bytes += addFile(dir / ("tree/d" + std::to_string(i) + "/f"), 5000);
    platform::WorkerPool pool(1);
    std::promise<void> release;
    // The pool's only thread is blocked on the gate until release.set_value after the measurement.
    // The measurement can therefore finish only if the calling thread does all the work itself;
    // waiting on the pool would never return.
    pool.submit([gate = release.get_future().share()] { gate.wait(); });
    EXPECT_EQ(fs::measureFolderTree(dir / "tree", {&pool, 0}), (TreeSize{bytes, true}));
    // This lets the blocked task end before the pool goes out of scope.
    release.set_value();
}

TEST_F(TreeMeasure, MeasurementsFromSeveralThreadsAtOnceShareThePool) {
    TempDir dir;
    std::vector<std::int64_t> bytes(4, 0);
    for (int tree = 0; tree < 4; ++tree)
        for (int i = 0; i < 300; ++i)
            bytes[tree] += addFile(dir / ("t" + std::to_string(tree) + "/d" + std::to_string(i % 30) + "/" +
                                          std::to_string(i)),
                                   1000 * (tree + 1) + i);
    std::vector<std::future<TreeSize>> results;
    for (int tree = 0; tree < 4; ++tree)
        results.push_back(std::async(std::launch::async, [&, tree] { return helped(dir / ("t" + std::to_string(tree))); }));
    for (int tree = 0; tree < 4; ++tree) EXPECT_EQ(results[tree].get(), (TreeSize{bytes[tree], true}));
}

// Counts the threads of this process as the entries of /proc/self/task, which has one entry per
// thread on Linux.
std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(TreeMeasure, TheSharedPoolIsMadeOnceAndReused) {
    TempDir dir;
    std::int64_t bytes = 0;
    for (int i = 0; i < 400; ++i) bytes += addFile(dir / ("tree/d" + std::to_string(i) + "/f"), 3000);
    // Without options, the process-wide pool is used; this first call brings it into being.
    ASSERT_EQ(fs::measureFolderTree(dir / "tree"), (TreeSize{bytes, true}));
    const std::size_t threads = threadsOfThisProcess();
    // With that pool made, the process should have at least two threads whenever two or more cores
    // are usable.
    EXPECT_GE(threads, std::min(2u, platform::usableCores())) << "the pool has no threads";
    for (int round = 0; round < 20; ++round) ASSERT_EQ(fs::measureFolderTree(dir / "tree"), (TreeSize{bytes, true}));
    // An unchanged thread count after twenty more calls shows the pool is reused, not made afresh
    // for each call.
    EXPECT_EQ(threadsOfThisProcess(), threads);
}

TEST_F(TreeMeasure, ATreeThatChangesWhileMeasuredGivesAtLeastWhatStayedAndAtMostWhatExisted) {
    TempDir dir;
    std::int64_t stayed = 0;
    // 400 files of 8192 bytes in 40 folders that the churn thread never touches; their sum is the
    // lower bound for every round.
    for (int i = 0; i < 400; ++i) stayed += addFile(dir / ("tree/stable/s" + std::to_string(i % 40) + "/" + std::to_string(i)), 8192);
    const std::int64_t churnFile = addFile(dir / "template", 4096);
    makeDirs(dir / "tree/churn");

    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> created{0};
    std::thread churn([&] {
        // The churn thread cycles through the 16 folders c0 to c15. For each, it removes the
        // folder and makes it again with two files of 4096 bytes.
        for (int i = 0; !stop; ++i) {
            const std::string folder = dir / ("tree/churn/c" + std::to_string(i % 16));
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            // The count goes up before the files are made, so any file a measurement can see is
            // already in `created`.
            created += 2;
            makeAllocatedFile(folder + "/a/f", 4096);
            makeAllocatedFile(folder + "/b/c/f", 4096);
        }
    });
    int incomplete = 0;
    for (int round = 0; round < 60; ++round) {
        const std::int64_t before = created;
        const TreeSize size = round % 2 == 0 ? helped(dir / "tree") : alone(dir / "tree");
        // Files present at the start, plus every file made while measuring.
        const std::int64_t mostFiles = 32 + (created - before);
        EXPECT_GE(size.bytes, stayed) << "round " << round;
        EXPECT_LE(size.bytes, stayed + mostFiles * churnFile) << "round " << round;
        // Partial results are allowed, because folders may vanish while they are being read. Their
        // number is only recorded, not checked.
        if (!size.isComplete) ++incomplete;
    }
    stop = true;
    churn.join();
    RecordProperty("partialMeasurements", incomplete);
}

class UnprivilegedTreeMeasure : public TreeMeasure {};

TEST_F(UnprivilegedTreeMeasure, UnreadableFoldersAreLeftOutAndMakeTheResultPartial) {
    // Root could list folders whose mode is 0, so this test needs an ordinary user.
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    std::int64_t readable = 0;
    for (int i = 0; i < 50; ++i) readable += addFile(dir / ("tree/open" + std::to_string(i) + "/f"), 2000 + i);
    addFile(dir / "tree/locked/a/f", 900'000);
    addFile(dir / "tree/open7/locked/f", 900'000);
    addFile(dir / "tree/open9/searchOnly/f", 900'000);
    readable += addFile(dir / "tree/open9/secret", 40'000);
    // A folder with mode 0 cannot be listed, so its 900,000-byte file is left out and the result
    // is marked partial.
    testing::setMode(dir / "tree/locked", 0);
    testing::setMode(dir / "tree/open7/locked", 0);
    testing::setMode(dir / "tree/open9/searchOnly", 0311);  // may be entered, not listed
    testing::setMode(dir / "tree/open9/secret", 0);         // its size can still be read

    // `readable` includes the 40,000 bytes of "secret" but none of the three 900,000-byte files.
    expectMeasured(dir / "tree", {readable, false});
    // An unreadable start folder gives zero bytes, partial.
    expectMeasured(dir / "tree/locked", {0, false});
}

}  // namespace
}  // namespace klarvesta
