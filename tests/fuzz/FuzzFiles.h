#pragma once
// A scratch folder for fuzz targets whose parser reads a file: one folder per process,
// removed when the process ends normally.
#include <cstddef>
#include <cstdint>
#include <string>

namespace klarvesta::fuzz {

// The scratch folder (created on first use).
const std::string& scratchFolder();

// Writes `bytes` to `relativePath` below the scratch folder, creating its folders, and
// returns the absolute path.
std::string writeScratchFile(const std::string& relativePath, const std::string& bytes);

// The fuzz input as a byte string.
inline std::string inputText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace klarvesta::fuzz
