/*
 * Turns the command-line words into Arguments: parseArguments dispatches on the first word, and
 * each command parser builds a map from option name to a Handler that writes into its own part of
 * Arguments. parseOptions walks the words after the command, giving each valued option the
 * following word and running each flag's action. After the walk, each parser checks the required
 * options and the combinations it allows. Any failure returns nullopt and leaves a message in
 * `error`, which main prints together with kUsage.
 */
#include "CliArguments.h"

#include <functional>
#include <map>

namespace klarvesta::cli {

const char* const kUsage =
    "usage: klarvesta-cli scan --home DIR [--root DIR] [--projects DIR]... [--adobe TYPE=PATH]...\n"
    "                          [--road [--exclude PATH]...]\n"
    "       klarvesta-cli clean --findings FILE --select PATH... --method trash|permanent\n"
    "                           [--acknowledge-artifacts] [--home DIR] [--root DIR]\n";

namespace {

using Handler = std::function<bool(const std::string& value, std::string& error)>;

// Walks the options: each flag in `valued` takes the next argument as its value; each in
// `flags` takes none.
bool parseOptions(const std::vector<std::string>& args, size_t start, const std::map<std::string, Handler>& valued,
                  const std::map<std::string, std::function<void()>>& flags, std::string& error) {
    // Parsing starts after the command word, which the caller has already dispatched on.
    for (size_t i = start; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto f = flags.find(arg); f != flags.end()) {
            f->second();
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            error = "unknown argument: " + arg;
            return false;
        }
        // "clean --findings" with nothing after it fails with "--findings needs a value". A
        // following word is always taken as the value, even when it looks like an option, so
        // "--select --method" selects the path "--method".
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // Pre-incrementing consumes the value so that the loop does not treat it as an option. A
        // handler that refuses its value has already written the reason into `error`.
        if (!v->second(args[++i], error)) return false;
    }
    return true;
}

bool parseAdobe(const std::string& value, std::vector<AdobeCacheLocation>& out, std::string& error) {
    // The split is at the first '=', so the path may contain '=': "premiereMedia=/a=b" gives type
    // premiereMedia and path "/a=b". A missing '=', an unknown type or an empty path is refused.
    auto eq = value.find('=');
    auto type = eq == std::string::npos ? std::nullopt : fromRawValue<AdobeCacheType>(value.substr(0, eq));
    if (!type || eq + 1 >= value.size()) {
        error = "--adobe takes TYPE=PATH with TYPE premiereMedia, premiereDatabase or afterEffectsDisk";
        return false;
    }
    out.push_back({value.substr(eq + 1), *type});
    return true;
}

std::optional<Arguments> parseScan(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    ScanArguments& s = parsed.scan;
    // store and add return handlers that hold references into `parsed`, which lives until the
    // function returns.
    auto store = [](std::string& target) {
        return [&target](const std::string& v, std::string&) { target = v; return true; };
    };
    auto add = [](std::vector<std::string>& target) {
        return [&target](const std::string& v, std::string&) { target.push_back(v); return true; };
    };
    std::map<std::string, Handler> valued{
        {"--home", store(s.home)},
        {"--root", [&](const std::string& v, std::string&) { s.root = v; return true; }},
        {"--projects", add(s.projects)},
        {"--adobe", [&](const std::string& v, std::string& e) { return parseAdobe(v, s.adobe, e); }},
        {"--exclude", add(s.excluded)},
    };
    // scan has no required value-free options other than --road; the command stays at its default,
    // scan.
    if (!parseOptions(args, 1, valued, {{"--road", [&] { s.road = true; }}}, error)) return std::nullopt;
    if (s.home.empty()) {
        error = "scan needs --home";
        return std::nullopt;
    }
    // --exclude is accepted only together with --road.
    if (!s.excluded.empty() && !s.road) {
        error = "--exclude goes with --road";
        return std::nullopt;
    }
    return parsed;
}

std::optional<Arguments> parseClean(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    // This must be set explicitly because Arguments defaults to scan.
    parsed.command = Arguments::Command::clean;
    CleanArguments& c = parsed.clean;
    // c.method defaults to trash, so the flag is the only way to tell whether --method was
    // actually passed.
    bool methodGiven = false;
    std::map<std::string, Handler> valued{
        {"--findings", [&](const std::string& v, std::string&) { c.findingsFile = v; return true; }},
        {"--select", [&](const std::string& v, std::string&) { c.selected.push_back(v); return true; }},
        {"--method",
         [&](const std::string& v, std::string& e) {
             auto m = fromRawValue<RemovalMethod>(v);
             if (!m) e = "--method takes trash or permanent";
             if (m) c.method = *m;
             // A later --method overrides an earlier one; an invalid one stops parsing at once.
             methodGiven = m.has_value();
             return m.has_value();
         }},
        {"--home", [&](const std::string& v, std::string&) { c.home = v; return true; }},
        {"--root", [&](const std::string& v, std::string&) { c.root = v; return true; }},
    };
    if (!parseOptions(args, 1, valued, {{"--acknowledge-artifacts", [&] { c.acknowledgeArtifacts = true; }}}, error))
        return std::nullopt;
    if (c.findingsFile.empty() || c.selected.empty() || !methodGiven) {
        error = "clean needs --findings, at least one --select and --method";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "no command";
        return std::nullopt;
    }
    // The command parsers receive the whole vector and skip index 0 themselves.
    if (args[0] == "scan") return parseScan(args, error);
    if (args[0] == "clean") return parseClean(args, error);
    error = "unknown command: " + args[0];
    return std::nullopt;
}

}  // namespace klarvesta::cli
