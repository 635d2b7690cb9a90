// Whether a leftover folder holds anything that must never be removed with it.
#include <algorithm>
#include <array>

#include "discovery/PluginLeftoverScannerInternal.h"
#include "model/EnumeratorErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta::plugin_leftover {
namespace {

// Each keyword is matched anywhere in the lower-cased name, so "Factory Presets" and
// "my.licence.dat" are both protected.
constexpr std::array<const char*, 10> kProtectedNameKeywords = {
    "preset", "license", "licence", "sample", "keyfile", "authorization", "activation", "credential", "token", "bank"};

// Each entry is compared whole against the lower-cased extension: "Kick.WAV" is protected, but
// "wav.txt" is not unless a keyword matches.
constexpr std::array<const char*, 20> kProtectedExtensions = {
    "vkeyfile",  "lic",      "license", "key", "pem", "p12", "nki",  "nkm",  "nksf", "nksn",
    "vstpreset", "aupreset", "fxp",     "fxb", "wav", "aif", "aiff", "flac", "sfz",  "sf2"};

bool hasProtectedName(const std::string& name) {
    std::string lower = text::lowercased(name);
    std::string extension = text::lowercased(paths::extension(name));
    auto contained = [&](const char* keyword) { return lower.find(keyword) != std::string::npos; };
    auto isExtension = [&](const char* protectedExtension) { return extension == protectedExtension; };
    return std::any_of(kProtectedNameKeywords.begin(), kProtectedNameKeywords.end(), contained) ||
           std::any_of(kProtectedExtensions.begin(), kProtectedExtensions.end(), isExtension);
}

// A link, an entry whose type cannot be read, or a protected name.
bool isProtectedEntry(const fs::WalkEntry& entry) {
    fs::ItemType type = entry.type;
    // The listing could not tell the type. If a second look also fails, the entry counts as
    // protected, so nothing of unknown kind goes with the folder.
    if (type == fs::ItemType::other) {
        auto info = fs::itemInfo(entry.path);
        if (!info) return true;
        type = info->type;
    }
    return type == fs::ItemType::symlink || hasProtectedName(entry.name);
}

}  // namespace

bool containsProtectedContent(const std::string& folder) {
    bool found = false;
    EnumeratorErrorHandler errors;
    fs::WalkOptions options;
    // Hidden entries and the insides of packages are walked too, so nothing below the folder
    // escapes the checks.
    options.includeHidden = true;
    options.enterPackages = true;
    options.wantInfo = false;  // the listing's type flags suffice; entries are never followed
    bool started = fs::walk(
        folder, options,
        [&](const fs::WalkEntry& entry) {
            // The walk stops at the first protected entry, so `found` stays true once it is set.
            found = isProtectedEntry(entry);
            return found ? fs::WalkAction::stop : fs::WalkAction::proceed;
        },
        errors.handler());
    // A folder that could not be walked, or that had any listing error, counts as protected. An
    // empty, readable folder does not.
    return !started || errors.failed || found;
}

}  // namespace klarvesta::plugin_leftover
