// How a bundle's metadata source becomes its AudioPluginMetadata.
#include "discovery/AudioPluginScannerInternal.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Used when neither the information list nor the bundle identifier gives a vendor or a version.
constexpr const char* kUnknownVendor = "Unknown vendor";
constexpr const char* kUnknownVersion = "Unknown";

// A text value, trimmed of white space and line breaks, when it is not empty then.
std::optional<std::string> usableText(const plist::Value& source, const std::string& key) {
    auto value = source.stringFor(key);
    if (!value) return std::nullopt;
    std::string trimmedValue = text::trimmed(*value);
    if (trimmedValue.empty()) return std::nullopt;
    return trimmedValue;
}

// Unlike usableText this does not trim; callers trim first.
std::optional<std::string> nonEmpty(const std::string& value) {
    if (value.empty()) return std::nullopt;
    return value;
}

// Splits at the first ":" that follows some text, so "a:b:c" gives "a" and "b:c"; empty
// pieces are dropped (":b" gives "b" alone).
std::vector<std::string> splitAtFirstColon(const std::string& name) {
    // More traces: "Vendor:" gives the single piece "Vendor", "::" gives no piece, and a name
    // without a colon gives the whole name as one piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != ':') continue;
        bool hasText = i > start;
        if (hasText) pieces.push_back(name.substr(start, i - start));
        start = i + 1;
        if (hasText) break;
    }
    if (start < name.size()) pieces.push_back(name.substr(start));
    return pieces;
}

// The name parts of a bundle with exactly one Audio Unit component ("Vendor: Product"),
// each trimmed of spaces and tabs only.
std::vector<std::string> componentNameParts(const std::vector<plist::Value>* components) {
    // A bundle with several components yields no parts, so its product and vendor come only from
    // the information-list keys.
    if (components == nullptr || components->size() != 1) return {};
    auto name = components->front().stringFor("name");
    if (!name) return {};
    std::vector<std::string> parts = splitAtFirstColon(*name);
    // A part can be blank after trimming. productOf and fillVendor skip such a part through
    // nonEmpty.
    for (auto& part : parts) part = text::trimmedWhitespace(part);
    return parts;
}

// Splits at dots and drops empty pieces, so "com..acme.x" gives "com", "acme" and "x".
std::vector<std::string> identifierPieces(const std::string& identifier) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : identifier) {
        if (c != '.') {
            current.push_back(c);
        } else if (!current.empty()) {
            pieces.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// Order: the part after the colon, then "CFBundleDisplayName", then "CFBundleName", then the file
// stem. The part is used only when the name split into exactly two parts.
std::string productOf(const plist::Value& source, const std::vector<std::string>& parts, const std::string& stem) {
    if (parts.size() == 2) {
        if (auto product = nonEmpty(text::trimmed(parts[1]))) return *product;
    }
    if (auto product = usableText(source, "CFBundleDisplayName")) return *product;
    if (auto product = usableText(source, "CFBundleName")) return *product;
    return stem;
}

// Order: "CFBundleVendor", then the part before the colon, then the first two identifier pieces,
// then the unknown vendor. Example: "com.acme.reverb" gives "com.acme", marked as inferred.
// "com.acme" has only two pieces and falls through to the unknown vendor.
void fillVendor(const plist::Value& source, const std::vector<std::string>& parts, AudioPluginMetadata& metadata) {
    if (auto vendor = usableText(source, "CFBundleVendor")) {
        metadata.vendor = *vendor;
        return;
    }
    if (parts.size() == 2) {
        if (auto vendor = nonEmpty(text::trimmed(parts[0]))) {
            metadata.vendor = *vendor;
            return;
        }
    }
    if (metadata.bundleIdentifier) {
        auto pieces = identifierPieces(*metadata.bundleIdentifier);
        if (pieces.size() >= 3) {
            metadata.vendor = pieces[0] + "." + pieces[1];
            metadata.vendorIsInferred = true;
            return;
        }
    }
    metadata.vendor = kUnknownVendor;
}

// The short version string is preferred over the build version.
std::string versionOf(const plist::Value& source) {
    if (auto version = usableText(source, "CFBundleShortVersionString")) return *version;
    if (auto version = usableText(source, "CFBundleVersion")) return *version;
    return kUnknownVersion;
}

}  // namespace

// Without an information list, componentCount, bundleIdentifier and vendorIsInferred keep their
// defaults.
AudioPluginMetadata audio_plugin::metadata(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist,
                                           AudioPluginFormat format, bool isShared) {
    AudioPluginMetadata metadata;
    metadata.format = format;
    metadata.isShared = isShared;
    std::string stem = paths::deletingExtension(paths::lastComponent(bundlePath));
    if (!infoPlist) {
        metadata.product = stem;
        metadata.vendor = kUnknownVendor;
        metadata.version = kUnknownVersion;
        return metadata;
    }
    const auto* components = audio_plugin::audioComponentList(*infoPlist);
    auto parts = componentNameParts(components);
    // The count is 0 when the list is absent or holds anything but dictionaries.
    metadata.componentCount = components ? static_cast<std::int64_t>(components->size()) : 0;
    // Must be set before fillVendor, which falls back to the identifier's pieces.
    metadata.bundleIdentifier = usableText(*infoPlist, "CFBundleIdentifier");
    metadata.product = productOf(*infoPlist, parts, stem);
    fillVendor(*infoPlist, parts, metadata);
    metadata.version = versionOf(*infoPlist);
    return metadata;
}

}  // namespace klarvesta
