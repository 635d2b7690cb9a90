/*
 * Keeps one scratch folder per process, named after its process id under the system temporary
 * directory. A function-local static creates it on first use and removes it with its contents when
 * that static is destroyed at normal exit. Both public functions go through folder(), so either
 * may be called first.
 */
#include "FuzzFiles.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace klarvesta::fuzz {
namespace {

class ScratchFolder {
public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("klarvesta-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const ScratchFolder& folder() {
    static const ScratchFolder instance;
    return instance;
}

}  // namespace

const std::string& scratchFolder() {
    static const std::string path = folder().path().string();
    return path;
}

std::string writeScratchFile(const std::string& relativePath, const std::string& bytes) {
    std::filesystem::path path = folder().path() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // Truncating lets a shorter input fully replace a longer one written to the same path before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

}  // namespace klarvesta::fuzz
