
// The leftover rules: the supported products, their folders and the signs of an installed owner.
#include <algorithm>

#include "discovery/PluginLeftoverScannerInternal.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Only the identifier is lower-cased here, because the prefixes are stored lower-case. So
// "com.SlateDigital.X" matches "com.slatedigital.".
bool startsWithAny(const std::string& identifier, const std::vector<std::string>& prefixes) {
    std::string lower = text::lowercased(identifier);
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& prefix) { return lower.starts_with(prefix); });
}

// A plug-in's product is normalised the same way as application names: product "TH-U" becomes
// "thu", which the TH-U Slate rule lists.
bool pluginBelongs(const AudioPluginMetadata& plugin, const plugin_leftover::Rule& rule) {
    if (rule.ownerNames.count(plugin_leftover::normalizedName(text::lowercased(plugin.product)))) return true;
    return plugin.bundleIdentifier && startsWithAny(*plugin.bundleIdentifier, rule.ownerPrefixes);
}

std::vector<plugin_leftover::Rule> buildRules() {
    // Both Slate rules share these prefixes and names, so any installed plug-in or application of
    // the vendor keeps both folders from being suggested.
    const std::vector<std::string> slatePrefixes = {"com.slatedigital.", "com.yme.slateaudio-center"};
    const std::set<std::string> slateNames = {"slatedigitalconnect", "slatedigitalvirtu", "stevenslateaudiocenter"};
    return {
        {"slate-connect-cache-v1",
         "Slate Digital Connect",
         slatePrefixes,
         slateNames,
         {"Library/Caches/com.slatedigital.connect"}},
        {"slate-virtu-logs-v1", "Slate Digital Virtu", slatePrefixes, slateNames, {"Library/Logs/Slate Digital Virtu"}},
        {"ua-connect-cache-v1", "UA Connect", {"com.uaudio."}, {"uaconnect"}, {"Library/Caches/com.uaudio.ua-connect"}},
        {"thu-slate-cache-v1", "TH-U Slate", {"com.overloud.thu."}, {"thuslate", "thu"}, {"Library/Caches/TH-U Slate"}},
    };
}

}  // namespace

// Application identifiers are tested first, then application names, then plug-ins; the first match
// ends the search.
bool plugin_leftover::Rule::hasInstalledOwner(const std::vector<AudioPluginMetadata>& plugins,
                                              const std::vector<std::string>& bundleIdentifiers,
                                              const std::set<std::string>& names) const {
    if (std::any_of(bundleIdentifiers.begin(), bundleIdentifiers.end(),
                    [&](const std::string& identifier) { return startsWithAny(identifier, ownerPrefixes); }))
        return true;
    // This is exact set membership. Inventory names are normalised the same way, so "UA
    // Connect.app" gives "uaconnect" and matches.
    if (std::any_of(ownerNames.begin(), ownerNames.end(), [&](const std::string& n) { return names.count(n) > 0; }))
        return true;
    return std::any_of(plugins.begin(), plugins.end(),
                       [&](const AudioPluginMetadata& plugin) { return pluginBelongs(plugin, *this); });
}

// Every call returns the same table, so the Rule pointers that candidateRules keeps stay valid.
const std::vector<plugin_leftover::Rule>& plugin_leftover::rules() {
    static const std::vector<plugin_leftover::Rule> table = buildRules();  // thread-safe one-time initialisation
    return table;
}

// Drops spaces, punctuation and symbols but keeps case. For example, "steven slate audio center"
// gives "stevenslateaudiocenter".
std::string plugin_leftover::normalizedName(const std::string& textValue) {
    std::u32string kept;
    for (char32_t c : text::toScalars(textValue))
        if (text::isLetterMarkOrDigit(c)) kept.push_back(c);
    return text::fromScalars(kept);
}

}  // namespace klarvesta
