// The finding of an installed plug-in bundle and its review text.
#include "discovery/AudioPluginScannerInternal.h"
#include "discovery/FindingNotes.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

constexpr const char* kSubtitle =
    "Installed plugin bundle. Existing projects may require this exact format and version.";
constexpr const char* kInferredPublisherNote = " Publisher is inferred from the bundle identifier.";
constexpr const char* kMissingMetadataNote = " Bundle metadata is missing or unreadable; verify this bundle in Finder.";

std::string componentNote(std::int64_t count) {
    return " Contains " + std::to_string(count) + " Audio Unit components; removal affects the entire bundle.";
}

// The review text of a plug-in finding, with its notes on components, an inferred publisher,
// missing metadata and a partial size, in that order.
std::string audioPluginSubtitle(const AudioPluginMetadata& metadata, bool infoPlistMissing, bool sizeIsPartial) {
    std::string subtitle = kSubtitle;
    if (metadata.componentCount >= 2) subtitle += componentNote(metadata.componentCount);
    if (metadata.vendorIsInferred) subtitle += kInferredPublisherNote;
    if (infoPlistMissing) subtitle += kMissingMetadataNote;
    if (sizeIsPartial) subtitle += kPartialSizeNote;
    return subtitle;
}

}  // namespace

FolderItem audio_plugin::makeAudioPluginFinding(const std::string& bundlePath, const AudioPluginMetadata& metadata,
                                                bool infoPlistMissing, const StorageMeasurement& measurement) {
    FolderItem item =
        makeFinding(metadata.product + " \u2014 " + rawValue(metadata.format), bundlePath, measurement.bytes,
                    CleanupCategory::dormantPlugins, SafetyTier::caution, FindingKind::installedPlugin,
                    audioPluginSubtitle(metadata, infoPlistMissing, !measurement.isComplete));
    item.requiresSudo = !fs::isWritable(paths::parent(item.path));
    item.audioPlugin = metadata;
    return item;
}

}  // namespace klarvesta
