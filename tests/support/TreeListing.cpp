/*
 * Walks a folder tree without following links. Each item is described by its lstat mode, plus the
 * whole contents for a file or the target for a link, and the lines are joined in sorted order.
 */
#include "support/TreeListing.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace klarvesta::testing {
namespace {

std::string describe(const std::filesystem::path& path) {
    struct stat st {};
    // lstat describes a link itself, not its target. The mode is printed in decimal and includes
    // the type bits.
    if (::lstat(path.c_str(), &st) != 0) return "unreadable";
    std::string line = "mode " + std::to_string(st.st_mode);
    if (S_ISLNK(st.st_mode)) return line + " -> " + std::filesystem::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        return line + " bytes " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return line;
}

}  // namespace

std::string treeListing(const std::string& root) { return treeListing(root, [](const std::string&) { return false; }); }

std::string treeListing(const std::string& root, const std::function<bool(const std::string& relative)>& leaveOut) {
    std::set<std::string> lines;  // sorted, so that listing order does not matter
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        if (leaveOut(relative)) {
            // This skips everything a left-out folder holds.
            it.disable_recursion_pending();
            continue;
        }
        lines.insert(relative + " : " + describe(it->path()));
    }
    // An iteration error stops the walk. The listing then starts with the error line, followed by
    // the lines gathered so far.
    std::string listing = ec ? "listing failed: " + ec.message() + "\n" : "";
    for (const auto& line : lines) listing += line + "\n";
    return listing;
}

}  // namespace klarvesta::testing
