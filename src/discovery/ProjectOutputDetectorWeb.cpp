/*
 * Web build detection for Next.js, Vite and React. Next.js and Vite share one rule: the default
 * build folder plus any folder named by a single safe literal in the config files, each kept only
 * if its framework's evidence test passes. A config file that mentions the key without such a
 * literal adds a warning instead. Next.js static exports and React builds are checked at fixed
 * folders for their own marker files. Every match goes through appendOutput.
 */
#include "discovery/ProjectOutputDetectorInternal.h"

#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Regex.h"
#include "platform/Text.h"

namespace klarvesta::project_output {
namespace {

// A framework whose build folder may be renamed by a literal in its configuration file.
struct ConfiguredOutputRule {
    const char* defaultFolder;
    std::vector<const char*> configFiles;  // read in this order, every one of them
    const char* key;
    // Appended to the project name to form the warning text.
    const char* warningTail;
    // The evidence test run on each candidate folder; a folder name alone never passes it.
    bool (*isOutput)(const std::string& candidate);
    const char* label;
    const char* reason;
};

// Next.js writes a build manifest, a routes manifest or a BUILD_ID into its build folder.
bool isNextBuildOutput(const std::string& candidate) {
    // Any one of these manifests, read as a JSON object, is enough.
    for (const char* manifest : {"build-manifest.json", "routes-manifest.json", "dev/build-manifest.json"})
        if (readJSONDictionary(paths::append(candidate, manifest))) return true;
    auto buildId = readSmallTextFile(paths::append(candidate, "BUILD_ID"));
    // BUILD_ID must contain non-blank text.
    return buildId && !text::trimmed(*buildId).empty();
}

const ConfiguredOutputRule& nextRule() {
    static const ConfiguredOutputRule rule{
        ".next",
        {"next.config.js", "next.config.mjs", "next.config.ts"},
        "distDir",
        ": custom Next.js distDir could not be read as a single literal. Only recognized generated outputs will be shown.",
        &isNextBuildOutput,
        "Next.js build output",
        "Next.js dependency and generated build metadata detected."};
    return rule;
}

const ConfiguredOutputRule& viteRule() {
    static const ConfiguredOutputRule rule{
        "dist",
        {"vite.config.js", "vite.config.mjs", "vite.config.ts", "vite.config.mts"},
        "outDir",
        ": custom Vite outDir could not be read as a single literal. Only recognized generated outputs will be shown.",
        &isViteBuildOutput,
        "Vite build output",
        "Vite dependency and generated bundle assets detected."};
    return rule;
}

constexpr const char* kNextExportLabel = "Next.js static export";
constexpr const char* kNextExportReason = "Next.js dependency, exported HTML, and _next assets detected.";
constexpr const char* kReactLabel = "React build output";
constexpr const char* kReactReason = "react-scripts dependency and generated asset manifest detected.";

void detectConfiguredOutputs(const ConfiguredOutputRule& rule, const OutputProject& project,
                             BuildOutputDiscovery& collector) {
    // A set, so a folder named by several config files is tested once; the default folder is
    // always a candidate.
    std::set<std::string> candidates{rule.defaultFolder};
    for (const char* configFile : rule.configFiles) {
        auto text = readSmallTextFile(paths::append(project.path, configFile));
        if (!text) continue;
        // A config file that mentions the key but gives no single safe literal, such as distDir:
        // process.env.OUT, adds one warning for that file.
        if (auto custom = customOutputDirectory(rule.key, *text)) {
            candidates.insert(*custom);
        } else if (text->find(rule.key) != std::string::npos) {
            collector.warnings.push_back(project.name + rule.warningTail);
        }
    }
    for (const auto& name : candidates) {
        const std::string candidate = paths::append(project.path, name);
        if (!isOnMountPoint(candidate, project) && rule.isOutput(candidate))
            appendOutput(candidate, rule.label, rule.reason, FindingKind::buildOutput, project, collector);
    }
}

// Escapes every character that has a meaning in a regular expression.
std::string escapedForRegex(const std::string& literal) {
    std::string out;
    for (char c : literal) {
        // "-" and "/" are escaped as well, so any key text is matched literally.
        if (std::string_view("\\^$.|?*+()[]{}-/").find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

bool isSafeRelativeFolder(const std::string& value) {
    // Rejects an empty value, ".", an absolute path and any ".." component: "../dist" fails, while
    // "build/web" passes.
    if (value.empty() || value == "." || value.front() == '/') return false;
    for (const auto& part : paths::components(value))
        if (part == "..") return false;
    return true;
}

bool hasModuleScript(const std::string& html) {
    // Both quoting styles of the module script attribute are accepted.
    return html.find("type='module'") != std::string::npos || html.find("type=\"module\"") != std::string::npos;
}

bool hasNonEmptyObject(const std::optional<std::string>& text) {
    if (!text) return false;
    // Any JSON value is parsed, but only a non-empty object counts.
    auto value = json::parse(*text);
    return value && value->is_object() && !value->empty();
}

}  // namespace

void detectNextOutputs(const OutputProject& project, BuildOutputDiscovery& collector) {
    detectConfiguredOutputs(nextRule(), project, collector);
    // A static export is looked for only in the fixed "out" folder, after the configured build
    // folders.
    const std::string out = paths::append(project.path, "out");
    if (isOnMountPoint(out, project)) return;
    // Both the _next directory and index.html must exist, unlinked.
    if (isNonLinked(paths::append(out, "_next"), ItemFlag::directory) &&
        isNonLinked(paths::append(out, "index.html"), ItemFlag::regularFile))
        appendOutput(out, kNextExportLabel, kNextExportReason, FindingKind::buildOutput, project, collector);
}

void detectViteOutputs(const OutputProject& project, BuildOutputDiscovery& collector) {
    detectConfiguredOutputs(viteRule(), project, collector);
}

void detectReactOutput(const OutputProject& project, BuildOutputDiscovery& collector) {
    const std::string build = paths::append(project.path, "build");
    if (isOnMountPoint(build, project)) return;
    // React output needs all of these: an asset manifest object with a "files" object, index.html
    // and a static directory.
    auto manifest = readJSONDictionary(paths::append(build, "asset-manifest.json"));
    if (!manifest) return;
    auto files = manifest->find("files");
    if (files == manifest->end() || !files->is_object()) return;
    if (!isNonLinked(paths::append(build, "index.html"), ItemFlag::regularFile)) return;
    if (!isNonLinked(paths::append(build, "static"), ItemFlag::directory)) return;
    appendOutput(build, kReactLabel, kReactReason, FindingKind::buildOutput, project, collector);
}

std::optional<std::string> customOutputDirectory(const std::string& key, const std::string& text) {
    // The key must start at a word boundary, followed by a colon and a quoted literal closed by
    // the same quote. For example, distDir: 'build/next' yields build/next, while a backtick
    // string or a value containing a backslash does not match.
    auto pattern = text::Regex::compile("\\b" + escapedForRegex(key) + "\\s*:\\s*(['\"])([A-Za-z0-9_./ -]+)\\1");
    if (!pattern) return std::nullopt;
    auto matches = pattern->allMatches(text);
    // Exactly one match is required; two occurrences, even with the same value, give nothing.
    if (matches.size() != 1 || matches.front().groups.size() < 2 || !matches.front().groups[1]) return std::nullopt;
    std::string value = *matches.front().groups[1];
    if (!isSafeRelativeFolder(value)) return std::nullopt;
    return value;
}

bool isViteBuildOutput(const std::string& candidate) {
    // A non-empty .vite/manifest.json object alone is enough; otherwise, the HTML and asset checks
    // below decide.
    if (hasNonEmptyObject(readSmallTextFile(paths::append(candidate, ".vite/manifest.json")))) return true;
    auto html = readSmallTextFile(paths::append(candidate, "index.html"));
    if (!html || !hasModuleScript(*html)) return false;
    // A name like "index-a1B2c3D4.js" matches, with 8 or more hash characters after a hyphen;
    // "main.js" does not.
    static const auto hashedScript = text::Regex::compile("^.+-[A-Za-z0-9_-]{8,}\\.js$");
    if (!hashedScript) return false;
    // Only names are read here, so a linked "assets" folder is listed through its link.
    auto assets = fs::listDirectory(paths::resolveSymlinks(paths::append(candidate, "assets")), /*includeHidden=*/true);
    if (!assets) return false;
    // A search, not a whole-text match: "$" also matches before a final line break.
    for (const auto& entry : *assets)
        if (!hashedScript->allMatches(entry.name).empty() && html->find(entry.name) != std::string::npos) return true;
    return false;
}

}  // namespace klarvesta::project_output
