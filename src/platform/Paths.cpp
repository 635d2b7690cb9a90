/*
 * Turns path texts into absolute, lexically cleaned paths, and splits, joins and compares them by
 * whole components. splitComponents underlies most of it: it drops empty components, so repeated
 * slashes vanish, and joinAbsolute rebuilds an absolute path from the pieces. standardize works on
 * the text alone apart from the working folder, while resolveSymlinks asks the file system,
 * through realpath, only about the longest prefix that exists.
 */
#include "platform/Paths.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace klarvesta::paths {
namespace {

// getcwd writes a terminated string into the PATH_MAX buffer, so the buffer is cut at that
// terminator; when getcwd fails the working folder counts as "/".
std::string currentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Leading, repeated and trailing slashes give no empty component: "/a//b/" gives {"a", "b"}.
std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::string joinAbsolute(const std::vector<std::string>& parts) {
    // No components means the root, so "/" and "/.." both come back as "/".
    if (parts.empty()) return "/";
    std::string out;
    for (const auto& p : parts) {
        out.push_back('/');
        out += p;
    }
    return out;
}

}  // namespace

std::string standardize(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') absolute = append(currentDirectory(), absolute);
    std::vector<std::string> kept;
    for (auto& part : splitComponents(absolute)) {
        if (part == ".") continue;
        // A ".." at the root is dropped: with working folder "/w", "a/./b/../c" gives "/w/a/c" and
        // "/../x" gives "/x".
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    return joinAbsolute(kept);
}

std::string resolveSymlinks(const std::string& path) {
    std::string standardized = standardize(path);
    auto parts = splitComponents(standardized);
    // Resolve the longest existing prefix with realpath, keep the rest as written.
    for (size_t keep = parts.size() + 1; keep-- > 0;) {
        std::vector<std::string> head(parts.begin(), parts.begin() + static_cast<long>(keep));
        std::string prefix = joinAbsolute(head);
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(prefix.c_str(), nullptr), &std::free);
        if (!resolved) continue;
        std::string out = resolved.get();
        for (size_t i = keep; i < parts.size(); ++i) out = append(out, parts[i]);
        return standardize(out);
    }
    return standardized;
}

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    if (!path.empty() && path.front() == '/') parts.emplace_back("/");
    for (auto& p : splitComponents(path)) parts.push_back(std::move(p));
    return parts;
}

std::string lastComponent(const std::string& path) {
    if (path.empty()) return "";
    auto parts = splitComponents(path);
    if (parts.empty()) return "/";
    return parts.back();
}

std::string extension(const std::string& path) {
    std::string name = lastComponent(path);
    auto dot = name.rfind('.');
    // A leading dot (".profile") or a trailing one ("a.") gives no extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return name.substr(dot + 1);
}

std::string deletingExtension(const std::string& name) {
    std::string ext = extension(name);
    if (ext.empty()) return name;
    return name.substr(0, name.size() - ext.size() - 1);
}

// "/a" gives "/", "a" gives "." and "a/b/" gives "a".
std::string parent(const std::string& path) {
    auto parts = splitComponents(path);
    if (parts.empty()) return "/";
    parts.pop_back();
    if (!path.empty() && path.front() == '/') return joinAbsolute(parts);
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out.empty() ? "." : out;
}

std::string append(const std::string& base, const std::string& component) {
    if (base.empty()) return component;
    if (component.empty()) return base;
    std::string out = base;
    if (out.back() != '/') out.push_back('/');
    size_t start = 0;
    while (start < component.size() && component[start] == '/') ++start;
    out.append(component, start, std::string::npos);
    return out;
}

bool isSameOrBelow(const std::string& path, const std::string& root) {
    // A trailing "/" on either side names the same folder ("/a/" is "/a").
    auto withoutTrailingSlash = [](const std::string& p) {
        std::string_view v = p;
        while (v.size() > 1 && v.back() == '/') v.remove_suffix(1);
        return v;
    };
    const std::string_view p = withoutTrailingSlash(path), r = withoutTrailingSlash(root);
    if (p == r) return true;
    if (r == "/") return !p.empty() && p.front() == '/';
    // The character after the prefix must be "/", so "/ab" is not below "/a".
    return p.size() > r.size() && p.substr(0, r.size()) == r && p[r.size()] == '/';
}

}  // namespace klarvesta::paths
