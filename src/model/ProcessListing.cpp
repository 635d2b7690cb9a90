/*
 * Keeps an unavailable listing apart from an empty one: the constructor is private, only of() sets
 * the available flag, and unavailable() leaves the entries empty.
 */
#include "model/ProcessListing.h"

#include <utility>

namespace klarvesta {

ProcessListing ProcessListing::unavailable() { return ProcessListing(); }

ProcessListing ProcessListing::of(std::vector<std::string> entries) {
    ProcessListing listing;
    listing.isAvailable_ = true;
    listing.entries_ = std::move(entries);
    return listing;
}

bool ProcessListing::isAvailable() const { return isAvailable_; }

const std::vector<std::string>& ProcessListing::entries() const { return entries_; }

}  // namespace klarvesta
