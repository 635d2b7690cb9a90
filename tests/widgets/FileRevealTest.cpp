/*
 * Checks that fileUrl makes a valid file URL from a byte path by percent-encoding spaces, '#',
 * '?', '%', UTF-8 bytes and an invalid byte. Decoding the URL's fully encoded path must return
 * every original byte.
 */
#include <gtest/gtest.h>

#include "ui/widgets/desktop/FileReveal.h"

namespace klarvesta {
namespace {

TEST(FileReveal, FileUrlKeepsEveryByteOfThePath) {
    struct Case {
        std::string path;
        const char* url;
    } cases[] = {
        {"/Users/me/Library/Caches", "file:///Users/me/Library/Caches"},
        {"/tmp/a b#c?d%", "file:///tmp/a%20b%23c%3Fd%25"},
        {"/tmp/caf\xC3\xA9", "file:///tmp/caf%C3%A9"},
        {"/tmp/bad\xFFname", "file:///tmp/bad%FFname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QUrl url = fileUrl(c.path);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toEncoded().toStdString(), c.url);
        EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(), c.path);
    }
}

}  // namespace
}  // namespace klarvesta
