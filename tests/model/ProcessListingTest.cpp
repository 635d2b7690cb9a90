/*
 * Tests that a process listing keeps an unavailable result apart from an available one with no
 * entries, and that it keeps entries in the order given.
 */
#include <gtest/gtest.h>

#include "model/ProcessListing.h"

namespace klarvesta {
namespace {

using Names = std::vector<std::string>;

TEST(ProcessListing, AnUnavailableListingIsNotAnEmptyOne) {
    const ProcessListing unavailable = ProcessListing::unavailable();
    const ProcessListing empty = ProcessListing::of({});
    EXPECT_FALSE(unavailable.isAvailable());
    EXPECT_TRUE(unavailable.entries().empty());
    EXPECT_TRUE(empty.isAvailable());
    EXPECT_TRUE(empty.entries().empty());
    // Both have no entries, so this inequality holds only if equality also compares availability.
    EXPECT_NE(unavailable, empty);
}

TEST(ProcessListing, KeepsTheEntriesInTheirOrder) {
    const ProcessListing listing = ProcessListing::of({"Premiere Pro", "After Effects"});
    EXPECT_TRUE(listing.isAvailable());
    EXPECT_EQ(listing.entries(), (Names{"Premiere Pro", "After Effects"}));
    // The same names in another order compare unequal, so equality is order-sensitive.
    EXPECT_NE(listing, ProcessListing::of({"After Effects", "Premiere Pro"}));
}

}  // namespace
}  // namespace klarvesta
