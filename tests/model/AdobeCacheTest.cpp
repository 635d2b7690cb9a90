/*
 * Checks the cache-location model: the display title for each cache type, the identity and
 * equality of a location, and the JSON list encoding with its all-or-nothing decoding. The
 * encoder's output is also read back with the platform JSON parser. That pins the stored shape (an
 * array of objects with "path" and "type" strings) separately from the decoder. Decoding returns
 * an optional list, which is empty of value when the outer text or any single item is malformed.
 */
#include <gtest/gtest.h>

#include "model/AdobeCache.h"
#include "platform/Json.h"

namespace klarvesta {
namespace {

TEST(AdobeCache, TitlesOfTheThreeKinds) {
    EXPECT_EQ(title(AdobeCacheType::premiereMedia), "Premiere Media Cache Files");
    EXPECT_EQ(title(AdobeCacheType::premiereDatabase), "Adobe Media Cache Database");
    EXPECT_EQ(title(AdobeCacheType::afterEffectsDisk), "After Effects Disk Cache");
}

// id() is the raw type value, a colon, then the path as given. The same folder under two types
// therefore gives two distinct ids. Paths are compared byte for byte, so a trailing slash makes a
// different location.
TEST(AdobeCache, IdentityIsTypeThenPathAndEqualityNeedsBoth) {
    const AdobeCacheLocation media{"/Volumes/Media/Cache", AdobeCacheType::premiereMedia};
    const AdobeCacheLocation database{"/Volumes/Media/Cache", AdobeCacheType::premiereDatabase};
    EXPECT_EQ(media.id(), "premiereMedia:/Volumes/Media/Cache");
    EXPECT_NE(media.id(), database.id());
    EXPECT_NE(media, database);
    EXPECT_EQ(media, (AdobeCacheLocation{"/Volumes/Media/Cache", AdobeCacheType::premiereMedia}));
    EXPECT_NE(media, (AdobeCacheLocation{"/Volumes/Media/Cache/", AdobeCacheType::premiereMedia}));
}

// The second entry mixes non-ASCII bytes with embedded double quotes to force escaping. The round
// trip must keep list order. An empty list must encode to text that decodes to an empty list, not
// to a failure.
TEST(AdobeCache, EncodingWritesPathAndTypeAndDecodesToEqualLocationsInOrder) {
    const std::vector<AdobeCacheLocation> list = {
        {"/Volumes/Media/Cache", AdobeCacheType::afterEffectsDisk},
        {"/Users/a/Caf\xC3\xA9 \"quoted\"", AdobeCacheType::premiereMedia},
        {"/Volumes/Media/Cache", AdobeCacheType::premiereDatabase},
    };
    const std::string encoded = encodeAdobeCacheLocations(list);
    auto parsed = json::parse(encoded);
    ASSERT_TRUE(parsed && parsed->is_array());
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0], (json::Json{{"path", "/Volumes/Media/Cache"}, {"type", "afterEffectsDisk"}}));
    EXPECT_EQ(decodeAdobeCacheLocations(encoded), list);
    EXPECT_EQ(decodeAdobeCacheLocations(encodeAdobeCacheLocations({})), std::vector<AdobeCacheLocation>{});
}

// Each text breaks one rule: an unknown or wrongly cased type, a missing or non-string member, an
// item that is an array, a top-level object, truncated JSON, or empty input. One bad item makes
// the whole decode return nothing rather than a shortened list.
TEST(AdobeCache, OneBadItemFailsTheWholeList) {
    for (const char* text : {
             R"([{"path": "/ok", "type": "premiereMedia"}, {"path": "/bad", "type": "premiereCache"}])",
             R"([{"path": "/no-type"}])",
             R"([{"type": "premiereMedia"}])",
             R"([{"path": "/x", "type": "PremiereMedia"}])",
             R"([{"path": 7, "type": "premiereMedia"}])",
             R"([{"path": "/x", "type": null}])",
             R"([["/x", "premiereMedia"]])",
             R"({"path": "/x", "type": "premiereMedia"})",
             R"([{"path": "/x", "type": "premiereMedia"})",
             "",
         })
        EXPECT_FALSE(decodeAdobeCacheLocations(text)) << text;
}

// Member order inside an item does not matter, and unknown members are skipped.
TEST(AdobeCache, MembersOtherThanPathAndTypeAreIgnored) {
    auto decoded = decodeAdobeCacheLocations(R"([{"type": "afterEffectsDisk", "note": 1, "path": "/x"}])");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (std::vector<AdobeCacheLocation>{{"/x", AdobeCacheType::afterEffectsDisk}}));
}

// A path whose bytes are not valid UTF-8 must still encode to text that decodes. Only the type is
// asserted afterwards, not the path bytes.
TEST(AdobeCache, APathThatIsNotUtf8DoesNotBreakEncoding) {
    const std::string encoded = encodeAdobeCacheLocations({{"/Volumes/\xff\xfe", AdobeCacheType::premiereMedia}});
    auto decoded = decodeAdobeCacheLocations(encoded);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1u);
    EXPECT_EQ(decoded->front().type, AdobeCacheType::premiereMedia);
}

}  // namespace
}  // namespace klarvesta
