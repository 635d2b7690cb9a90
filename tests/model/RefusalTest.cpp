/*
 * Tests refusalText: a refusal yields its text, and no refusal yields no text.
 */
#include <gtest/gtest.h>

#include "model/Refusal.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

TEST(Refusal, TextOfARefusalIsItsText) {
    EXPECT_EQ(refusalText(Refusal{"Close Premiere Pro and rescan."}),
              std::optional<std::string>("Close Premiere Pro and rescan."));
}

TEST(Refusal, NoRefusalHasNoText) {
    EXPECT_EQ(refusalText(std::nullopt), std::nullopt);
}

TEST(Refusal, AnEmptyTextIsStillARefusal) {
    // An empty message still yields a present optional, so callers must test for presence, not for
    // emptiness.
    EXPECT_EQ(refusalText(Refusal{""}), std::optional<std::string>(""));
}

}  // namespace
}  // namespace klarvesta
