/*
 * Builds a fixed-size set of made-up scan findings from one seeded random engine, so the same
 * count always yields the same names, paths, sizes and restrictions; only the ids, drawn from
 * Uuid::random, differ between calls. run splits the count into plug-in bundles, project findings
 * and caches or wallpapers, filling two lists in that order. The order of calls matters: each size
 * and restriction draw advances the shared engine, so reordering the steps changes every later
 * value. The system list is sorted largest first, while the project list keeps its creation order.
 */
#include "BenchmarkFindings.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace klarvesta::bench {
namespace {

constexpr std::array<const char*, 8> kVendors{"Acme Audio", "Northwave", "Sonic Forge", "Tape Lab",
                                              "Brightline", "Oxide Sound", "Moog-ish", "Field Devices"};
// Each product yields up to one finding per format here, so vst2 bundles are never generated even
// though bundlePath handles them.
constexpr std::array<AudioPluginFormat, 3> kFormats{AudioPluginFormat::au, AudioPluginFormat::vst3,
                                                    AudioPluginFormat::aax};
constexpr const char* kPluginSubtitle =
    "Installed plugin bundle. Existing projects may require this exact format and version.";
constexpr const char* kAerialSubtitle =
    "Downloaded aerial video. macOS may download it again when selected. Shown as downloaded in Wallpaper "
    "settings.";

class Generator {
public:
    explicit Generator(int count) : count_(count) {}

    GeneratedFindings run() {
        // Integer division truncates, and the cache share takes the remainder. For count 15 this
        // gives 45/10 = 4 plug-ins, 7 project findings and 15 - 4 - 7 = 4 caches.
        const int plugins = count_ * 3 / 10;
        const int projects = count_ / 2;
        addPlugins(plugins);
        addProjects(projects);
        addCachesAndWallpapers(count_ - plugins - projects);
        // stable_sort keeps equal sizes in generation order, so the list order is repeatable.
        std::stable_sort(result_.system.begin(), result_.system.end(),
                         [](const FolderItem& a, const FolderItem& b) { return a.size > b.size; });
        // result_ is moved out, so run must be called only once per Generator; generateFindings
        // does exactly that.
        return std::move(result_);
    }

private:
    // Both bounds are inclusive.
    std::int64_t size(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
    }
    // Returns true with probability 1/n; n must be at least 1.
    bool oneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

    static FolderItem finding(std::string name, std::string path, std::int64_t bytes, CleanupCategory category,
                              SafetyTier tier, FindingKind kind, std::string subtitle) {
        FolderItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.path = std::move(path);
        item.size = bytes;
        item.category = category;
        item.safetyTier = tier;
        item.kind = kind;
        item.subtitle = std::move(subtitle);
        return item;
    }

    std::string bundlePath(AudioPluginFormat format, const std::string& product) {
        switch (format) {
            case AudioPluginFormat::au: return "/Library/Audio/Plug-Ins/Components/" + product + ".component";
            case AudioPluginFormat::vst3: return "/Library/Audio/Plug-Ins/VST3/" + product + ".vst3";
            case AudioPluginFormat::vst2: return "/Library/Audio/Plug-Ins/VST/" + product + ".vst";
            case AudioPluginFormat::aax: break;
        }
        // aax breaks out of the switch and reaches this line, as would any value not listed.
        return "/Library/Application Support/Avid/Audio/Plug-Ins/" + product + ".aaxplugin";
    }

    void addPlugins(int total) {
        // The inner break can end a product partway through its formats. For total 4, product 0
        // gets au, vst3 and aax, and product 1 gets au only.
        for (int made = 0, product = 0; made < total; ++product) {
            const std::string vendor = kVendors[product % kVendors.size()];
            const std::string name = "Product " + std::to_string(product);
            for (AudioPluginFormat format : kFormats) {
                if (made == total) break;
                AudioPluginMetadata metadata;
                metadata.product = name;
                metadata.vendor = vendor;
                // The minor version cycles through 0 to 9 with the product index, so versions run
                // 2.0.0 to 2.9.0.
                metadata.version = "2." + std::to_string(product % 10) + ".0";
                metadata.format = format;
                metadata.bundleIdentifier = "com.vendor" + std::to_string(product % kVendors.size()) + ".product" +
                                            std::to_string(product);
                metadata.isShared = true;
                metadata.componentCount = 1;
                FolderItem item = finding(name, bundlePath(format, name), size(2'000'000, 400'000'000),
                                          CleanupCategory::dormantPlugins, SafetyTier::caution,
                                          FindingKind::installedPlugin, kPluginSubtitle);
                item.audioPlugin = std::move(metadata);
                result_.system.push_back(std::move(item));
                ++made;
            }
        }
    }

    void addProjects(int total) {
        for (int made = 0, project = 0; made < total; ++project) {
            const std::string projectName = "project-" + std::to_string(project);
            // Projects share 40 parent folders, so project 0 and project 40 sit under the same
            // client-0 folder.
            const std::string projectPath = "/Users/me/Code/client-" + std::to_string(project % 40) + "/" + projectName;
            const std::string lead = "Project: " + projectPath + ". ";
            // Both sizes are drawn before the total check in the loop below, so a build output
            // that is later dropped still consumes its draws.
            FolderItem dependencies =
                finding(projectName + " \u2014 node_modules", projectPath + "/node_modules", size(50'000'000, 900'000'000),
                        CleanupCategory::projectDependencies, SafetyTier::developer, FindingKind::dependencies,
                        lead + "Stop its servers and builds before removal. Reinstall with npm install.");
            // About one dependency folder in 25 gets a removal restriction; the benchmark's Select
            // All check excludes these.
            if (oneIn(25)) dependencies.removalRestriction = "A development server is running in this project.";
            FolderItem output = finding(projectName + " \u2014 dist", projectPath + "/dist", size(1'000'000, 80'000'000),
                                        CleanupCategory::projectBuildOutputs, SafetyTier::developer,
                                        FindingKind::buildOutput,
                                        lead + "Vite build output. Rebuild before running, installing, or deploying "
                                               "this output.");
            // Dependencies are pushed before output, so an odd total leaves the last project with
            // only its node_modules finding.
            for (FolderItem* item : {&dependencies, &output}) {
                if (made == total) break;
                item->projectPath = projectPath;
                result_.projects.push_back(std::move(*item));
                ++made;
            }
        }
    }

    void addCachesAndWallpapers(int total) {
        for (int i = 0; i < total; ++i) {
            // Every seventh index (6, 13, …) is an aerial video. For total 200 that gives 28
            // videos, at indices 6 through 195.
            if (i % 7 == 6) {
                FolderItem video = finding("Aerial " + std::to_string(i),
                                           "/Library/Application Support/com.apple.idleassetsd/Customer/4KSDR240FPS/"
                                           "A" + std::to_string(i) + ".mov",
                                           size(300'000'000, 900'000'000), CleanupCategory::aerialWallpapers,
                                           SafetyTier::safe, FindingKind::aerialVideo, kAerialSubtitle);
                if (oneIn(10)) video.removalRestriction = "Referenced by the current wallpaper selection.";
                result_.system.push_back(std::move(video));
                continue;
            }
            // This test runs only for indices that are not videos, so index 6 is a video and not a
            // developer cache.
            const bool developer = i % 3 == 0;
            const std::string name = developer ? "Tool cache " + std::to_string(i) : "com.example.app" + std::to_string(i);
            result_.system.push_back(finding(
                name, "/Users/me/Library/Caches/" + name, size(100'000, 2'000'000'000),
                developer ? CleanupCategory::developerTools : CleanupCategory::safeCaches,
                developer ? SafetyTier::developer : SafetyTier::safe, FindingKind::cache,
                developer ? "Developer tool cache. Rebuilt on the next build." : "Application cache. Rebuilt when needed."));
        }
    }

    int count_;
    // The fixed seed is what makes the sizes and restrictions repeat for a given count.
    std::minstd_rand random_{20240601};
    GeneratedFindings result_;
};

}  // namespace

// A fresh Generator is built for each call, so no engine state or results carry over between
// calls.
GeneratedFindings generateFindings(int count) { return Generator(count).run(); }

}  // namespace klarvesta::bench
