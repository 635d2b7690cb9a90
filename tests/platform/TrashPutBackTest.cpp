// The item's place changing hands while the Trash move checks what it moved: another object
// went into the trash instead of the item, and yet another took the item's place before the
// first could go back. The object left in the trash is named in the failure, where it is.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Trash.h"
#include "support/Fixture.h"
#include "support/SystemCallStop.h"

namespace klarvesta {
namespace {

constexpr int kMostCalls = 5000;  // a move makes far fewer; more means the sweep went wrong
constexpr const char* kFoundInItsPlace = "; the item found in its place is in ";

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

class TrashPutBack : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeDirs(dir / "home");
        locations::setHome(dir / "home");
    }
    void TearDown() override { locations::setHome(""); }

    // Once the item has gone into the trash: it is taken out again, a first stranger takes its
    // entry in the trash and a second one the item's place.
    void swapAfterTheMove() {
        const std::string entry = dir / "home/.local/share/Trash/files/Cache";
        if (!present(entry) || present(item)) return;
        ASSERT_EQ(::rename(entry.c_str(), (dir / "taken-out").c_str()), 0);
        testing::writeFile(entry + "/who.txt", "first stranger");
        testing::writeFile(item + "/who.txt", "second stranger");
        swapped = true;
    }

    void reset() {
        for (const std::string& path : {item, dir / "taken-out", dir / "home/.local"})
            std::filesystem::remove_all(path);
        testing::writeFile(item + "/who.txt", "the item");
        swapped = false;
    }

    testing::TempDir dir;
    const std::string item = dir / "data/Cache";
    bool swapped = false;
};

// The swap is tried at every instant of the move; where it leaves an object in the trash, the
// failure says where that object is, and it is there.
TEST_F(TrashPutBack, AnObjectLeftInTheTrashIsNamedInTheFailure) {
    if (!testing::runStoppedAtSystemCall(1, [] { return std::string(); }, [] {}).reachedStop)
        GTEST_SKIP() << "this process may not trace its children (ptrace), so no instant can be held";
    int stranded = 0;
    for (int call = 1; call <= kMostCalls; ++call) {
        reset();
        const auto expected = fs::itemInfo(item);
        const auto run = testing::runStoppedAtSystemCall(
            call,
            [&] {
                auto outcome = trash::moveToTrash(item, fs::MountTable::read(), expected);
                return outcome.moved() ? std::string("moved") : failureText(outcome.failure);
            },
            [&] { swapAfterTheMove(); });
        ASSERT_TRUE(run.finished) << "at system call " << call << ": " << run.text;
        if (!run.reachedStop) break;
        const std::size_t named = run.text.find(kFoundInItsPlace);
        if (named == std::string::npos) continue;
        ++stranded;
        const std::string place = run.text.substr(named + std::strlen(kFoundInItsPlace));
        EXPECT_TRUE(swapped) << "at system call " << call << ": " << run.text;
        EXPECT_EQ(run.text.substr(0, named), "Could not move " + item + " to the Trash: it changed since it was checked")
            << "at system call " << call;
        EXPECT_EQ(place, dir / "home/.local/share/Trash/files/Cache") << "at system call " << call;
        EXPECT_EQ(fs::readFile(place + "/who.txt", 100), "second stranger") << "at system call " << call;
        EXPECT_EQ(fs::readFile(item + "/who.txt", 100), "first stranger") << "at system call " << call;
    }
    EXPECT_GT(stranded, 0) << "no instant left an object in the trash";
}

}  // namespace
}  // namespace klarvesta
