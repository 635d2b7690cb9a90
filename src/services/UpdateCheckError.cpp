/*
 * Maps each update-check failure kind to its user-facing message; only the incompatible message
 * takes a value, the feed's minimum system version.
 */
#include "services/UpdateCheckError.h"

namespace klarvesta {
namespace {

const char* const kIncompatibleMessage =
    "A newer Klarvesta version is available, but requires macOS %1 or later. "
    "Your current version has not been changed.";
const char* const kUnavailableMessage = "The update server is unavailable. Please try again later.";
const char* const kInvalidFeedMessage = "The update information could not be verified. Please try again later.";

}  // namespace

QString UpdateCheckError::errorDescription() const {
    switch (kind) {
        case Kind::incompatible: return QString::fromUtf8(kIncompatibleMessage).arg(minimumVersion);
        case Kind::unavailable: return QString::fromUtf8(kUnavailableMessage);
        case Kind::invalidFeed: return QString::fromUtf8(kInvalidFeedMessage);
    }
    // Reached only for a kind value outside the three enumerators.
    return {};
}

}  // namespace klarvesta
