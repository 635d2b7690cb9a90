/*
 * Derives grouping keys, bundle extensions, stored host choices and review notes for installed
 * audio plug-ins. Three keys come from one metadata record: the bundle identifier with trailing
 * format words trimmed, the declared vendor and product unless the vendor was inferred, and a name
 * key that always exists. Each key carries its own prefix, so keys from different sources never
 * collide. All key texts are lower-cased and composed first, so equivalent names give equal bytes.
 */
#include "model/AudioPlugin.h"

#include <algorithm>
#include <array>

#include "model/FolderItem.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Last pieces of a bundle identifier that only name the format, so "com.vendor.synth.vst3" and
// "com.vendor.synth.component" trim to the same key; they match only in lower case, which keyText
// provides before trimming.
constexpr std::array<const char*, 7> kTrailingFormatWords = {"au", "component", "vst", "vst2", "vst3", "aax",
                                                             "aaxplugin"};

bool isTrailingFormatWord(const std::string& piece) {
    return std::any_of(kTrailingFormatWords.begin(), kTrailingFormatWords.end(),
                       [&](const char* w) { return piece == w; });
}

// Empty pieces from doubled, leading or trailing separators are dropped: ",logic,,proTools," gives
// "logic" and "proTools".
std::vector<std::string> splitNonEmpty(const std::string& s, char separator) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : s) {
        if (c == separator) {
            if (!current.empty()) pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

// Group keys are compared as plain bytes by their users, so canonically equivalent names
// must give the same bytes: lower-cased, then composed (NFC).
std::string keyText(const std::string& s) { return text::nfc(text::lowercased(s)); }

bool isAppleHost(AudioWorkstation w) {
    return w == AudioWorkstation::logic || w == AudioWorkstation::garageBand || w == AudioWorkstation::mainStage;
}

}  // namespace

std::string bundleExtension(AudioPluginFormat format) {
    switch (format) {
        case AudioPluginFormat::au: return "component";
        case AudioPluginFormat::vst2: return "vst";
        case AudioPluginFormat::vst3: return "vst3";
        case AudioPluginFormat::aax: return "aaxplugin";
    }
    return {};
}

std::set<AudioWorkstation> workstationSelection(const std::string& stored) {
    std::set<AudioWorkstation> selection;
    for (const auto& piece : splitNonEmpty(stored, ','))
        if (auto w = fromRawValue<AudioWorkstation>(piece)) selection.insert(*w);
    return selection;
}

std::optional<std::string> AudioPluginMetadata::bundleGroupKey() const {
    if (!bundleIdentifier || bundleIdentifier->empty()) return std::nullopt;
    auto pieces = splitNonEmpty(keyText(*bundleIdentifier), '.');
    while (pieces.size() > 3 && isTrailingFormatWord(pieces.back())) pieces.pop_back();
    std::string key = "bundle:";
    for (size_t i = 0; i < pieces.size(); ++i) key += (i ? "." : "") + pieces[i];
    return key;
}

std::optional<std::string> AudioPluginMetadata::declaredGroupKey() const {
    // An inferred vendor or the placeholder "Unknown vendor" is no declaration, so such plug-ins
    // can group only by bundle or name key.
    if (vendorIsInferred || vendor == "Unknown vendor") return std::nullopt;
    return "declared:" + keyText(vendor) + ":" + keyText(product);
}

std::string AudioPluginMetadata::nameGroupKey() const { return "name:" + keyText(vendor) + ":" + keyText(product); }

bool AudioPluginMetadata::operator==(const AudioPluginMetadata& other) const {
    auto sameOptional = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        // Both absent counts as equal; one present and one absent never does.
        return a.has_value() == b.has_value() && (!a || text::equal(*a, *b));
    };
    return text::equal(product, other.product) && text::equal(vendor, other.vendor) &&
           vendorIsInferred == other.vendorIsInferred && text::equal(version, other.version) &&
           format == other.format && sameOptional(bundleIdentifier, other.bundleIdentifier) &&
           isShared == other.isShared && componentCount == other.componentCount &&
           sameOptional(resolvedGroupKey, other.resolvedGroupKey);
}

std::string AudioPluginMetadata::workstationNote(const std::set<AudioWorkstation>& hosts) const {
    if (hosts.empty()) return "No DAW preferences selected. Plugin usage has not been determined.";
    // The AAX note appears only when neither Pro Tools nor "other" is chosen, and it is checked
    // before the Apple-host note, so it wins when both apply.
    if (format == AudioPluginFormat::aax && !hosts.count(AudioWorkstation::proTools) &&
        !hosts.count(AudioWorkstation::other)) {
        return "Pro Tools is not selected in your preferences. Review whether any installations or projects still "
               "need this AAX bundle.";
    }
    // Fires only when every selected host is Logic, GarageBand or MainStage and the bundle is not
    // an Audio Unit; one non-Apple host in the set suppresses it.
    if (format != AudioPluginFormat::au && std::all_of(hosts.begin(), hosts.end(), isAppleHost)) {
        return "Your selected Apple audio apps use Audio Units. Other hosts or existing projects may still need "
               "this format.";
    }
    return "Your DAW preferences are review context, not proof that this plugin is used or unused.";
}

bool AudioPluginGroup::memberPrecedes(int first, int second, const std::vector<FolderItem>& items) {
    // at() throws std::out_of_range for an index outside items.
    const FolderItem& a = items.at(static_cast<size_t>(first));
    const FolderItem& b = items.at(static_cast<size_t>(second));
    if (a.size != b.size) return a.size > b.size;
    return text::less(a.path, b.path);
}

}  // namespace klarvesta
