/*
 * Builds the warnings of the cleanup confirmation sheet and decides whether the user may confirm.
 * A general warning always comes first, then each table row whose kinds occur among the items adds
 * its texts in table order, so the sheet's order does not depend on item order. Confirmation is
 * blocked by any restricted finding and by distribution artifacts that the user has not
 * acknowledged.
 */
#include "model/CleanupConfirmation.h"

#include <algorithm>
#include <initializer_list>

namespace klarvesta {
namespace {

bool containsKind(const std::vector<FolderItem>& items, std::initializer_list<FindingKind> kinds) {
    return std::any_of(items.begin(), items.end(), [&](const FolderItem& item) {
        return std::find(kinds.begin(), kinds.end(), item.kind) != kinds.end();
    });
}

// One table row: its texts are added when any item has any of the listed kinds.
struct KindWarning {
    std::initializer_list<FindingKind> kinds;
    std::initializer_list<const char*> texts;
};

}  // namespace

std::vector<std::string> cleanupWarnings(const std::vector<FolderItem>& items) {
    static const KindWarning kRows[] = {
        {{FindingKind::dependencies}, {"Dependencies must be reinstalled before these projects can run or build."}},
        {{FindingKind::buildOutput, FindingKind::androidDebugOutput},
         {"Build outputs must be rebuilt before previewing, installing, or deploying these builds."}},
        {{FindingKind::distributionArtifact},
         {"Archives, distribution files, and debug symbols may be needed for releases or crash reports. A rebuild "
          "may not reproduce the original artifacts."}},
        {{FindingKind::applicationData},
         {"Application data may be required by apps and existing projects. Inspect its contents before removal."}},
        {{FindingKind::installedPlugin},
         {"Close all DAWs and audio hosts. Removing a plugin bundle can prevent existing projects from loading it. "
          "Another format or version may not replace it; reinstall the original plugin if needed.",
          "Plugin removal does not include external user presets, licenses, sample libraries, or vendor support "
          "folders."}},
        {{FindingKind::pluginLeftover},
         {"These are possible leftovers, not confirmed unused files. Custom plugin locations or apps outside the "
          "checked folders may still need them. Inspect each cache or log folder before removal."}},
        {{FindingKind::adobeCache},
         {"Close Premiere Pro, After Effects, and Media Encoder. Shared media caches and rendered frames will be "
          "regenerated, which can slow the next project open or preview."}},
        {{FindingKind::aerialVideo},
         {"macOS may download aerial videos again when selected. Download indicators may not update immediately."}},
    };
    std::vector<std::string> warnings{"Close apps, development servers, and builds using the selected files."};
    // A row adds its texts once however many items match; a buildOutput item and an
    // androidDebugOutput item together still add the single rebuild warning.
    for (const auto& row : kRows)
        if (containsKind(items, row.kinds)) warnings.insert(warnings.end(), row.texts.begin(), row.texts.end());
    return warnings;
}

bool containsDistributionArtifacts(const std::vector<FolderItem>& items) {
    return containsKind(items, {FindingKind::distributionArtifact});
}

bool isCleanupConfirmable(const std::vector<FolderItem>& items, bool acknowledgedArtifacts) {
    if (items.empty()) return false;
    // Only the presence of a restriction is checked, so even an empty restriction text blocks
    // confirmation.
    if (std::any_of(items.begin(), items.end(), [](const FolderItem& i) { return i.removalRestriction.has_value(); }))
        return false;
    // The acknowledgment matters only when artifacts are present.
    return acknowledgedArtifacts || !containsDistributionArtifacts(items);
}

}  // namespace klarvesta
