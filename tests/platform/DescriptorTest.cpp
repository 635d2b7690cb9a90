/*
 * Tests Descriptor::readAll, which appends a handle's contents to a string and fails once the
 * string's total length would pass the given limit. The limit counts what the string already held
 * as well as what is read. A handle that cannot be read fails, sets errno and appends nothing.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/Descriptor.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;
using testing::writeFile;

fs::Descriptor openForReading(const std::string& path) {
    return fs::Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

TEST(Descriptor, ReadAllReadsAFileUpToItsLimit) {
    TempDir dir;
    const std::string content(200'000, 'x');
    writeFile(dir / "file", content);

    std::string atLimit;
    // A 200,000-byte file read with a limit of exactly its size succeeds. One byte less fails, and
    // whatever was appended by then must still fit the limit.
    EXPECT_TRUE(openForReading(dir / "file").readAll(atLimit, content.size()));
    EXPECT_EQ(atLimit, content);

    std::string belowLimit;
    EXPECT_FALSE(openForReading(dir / "file").readAll(belowLimit, content.size() - 1));
    EXPECT_LE(belowLimit.size(), content.size() - 1);
}

TEST(Descriptor, ReadAllAppendsAndCountsWhatIsAlreadyThere) {
    TempDir dir;
    writeFile(dir / "file", "abc");

    std::string out = "12";
    // 2 existing plus 3 read gives 5, which meets the limit of 5.
    EXPECT_TRUE(openForReading(dir / "file").readAll(out, 5));
    EXPECT_EQ(out, "12abc");

    std::string full = "123";
    // 3 existing plus 3 read gives 6, which passes the limit, and the string is expected back
    // unchanged.
    EXPECT_FALSE(openForReading(dir / "file").readAll(full, 5));
    EXPECT_EQ(full, "123");
}

TEST(Descriptor, ReadAllFailsOnAHandleThatCannotBeRead) {
    TempDir dir;
    std::string out;
    // A folder opens for reading, but reading it fails. errno is expected to be EISDIR, and
    // nothing is appended.
    const fs::Descriptor folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    EXPECT_FALSE(folder.readAll(out, 100));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace klarvesta
