/*
 * Holds the helpers shared by the commands and the plain scan: applyLocations redirects the home
 * and root folders, dumpDocument writes the JSON, and runScan runs the system scan and then the
 * project folder scan and prints both in one document.
 */
#include "CliCommands.h"
#include "FindingJson.h"
#include "discovery/ProjectScanner.h"
#include "platform/Locations.h"
#include "scan/Scanner.h"

namespace klarvesta::cli {

// Each folder is changed only when one is given. A scan's home is a plain string, so it is always
// applied.
void applyLocations(const std::optional<std::string>& home, const std::optional<std::string>& root) {
    if (home) locations::setHome(*home);
    if (root) locations::setSystemRoot(*root);
}

std::string dumpDocument(const OrderedJson& document) {
    // Paths are byte strings: text that is not UTF-8 is written with replacement characters.
    return document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

int runScan(const ScanArguments& arguments, std::ostream& out) {
    applyLocations(arguments.home, arguments.root);
    OrderedJson progress = OrderedJson::array(), warnings = OrderedJson::array();
    auto findings = Scanner::shared().scanAll(
        arguments.adobe, [&](const std::string& text) { progress.push_back(text); },
        [&](const std::string& text) { warnings.push_back(text); });
    // Projects are scanned after the system scan, with the mount table read at that point.
    DiscoveryResult projects = ProjectScanner::scanProjects(arguments.projects, fs::MountTable::read());
    OrderedJson document{
        {"system", {{"progress", progress}, {"warnings", warnings}, {"findings", toJson(findings)}}},
        {"projects", {{"warnings", projects.warnings}, {"findings", toJson(projects.items)}}}};
    out << dumpDocument(document) << "\n";
    return 0;
}

}  // namespace klarvesta::cli
