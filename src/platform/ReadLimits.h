#pragma once
// The largest files that are read whole, each named for the file it limits. A file that is too
// large is treated as unreadable, so that a huge or endless file cannot exhaust memory.
#include <cstddef>

namespace klarvesta::read_limits {

// Limits passed to fs::readSmallRegularFile: files of this size or more are never read.

// Configuration, manifest and Gradle files of a project's build output.
inline constexpr std::size_t kProjectSmallFileBytes = 2'000'000;
// Property lists of a project's archives and applications.
inline constexpr std::size_t kProjectPropertyListBytes = 16 * 1024 * 1024;
// A project's "package.json" (a larger one makes the folder count as no package.json project).
inline constexpr std::size_t kPackageManifestBytes = 16 * 1024 * 1024;
// An audio plug-in bundle's information list.
inline constexpr std::size_t kAudioPluginInfoPlistBytes = 2'000'000;
// An audio plug-in bundle's "moduleinfo.json".
inline constexpr std::size_t kAudioPluginModuleInfoBytes = 2'000'000;
// An application's information list, read to find plug-in leftovers.
inline constexpr std::size_t kApplicationInfoPlistBytes = 16 * 1024 * 1024;
// The wallpaper store (a few kilobytes; anything near this size is not a store to trust).
inline constexpr std::size_t kWallpaperStoreBytes = 16 * 1024 * 1024;
// An aerial wallpaper catalog (real ones are well below a megabyte).
inline constexpr std::size_t kAerialCatalogBytes = 32 * 1024 * 1024;

// Limits on the bytes read: files larger than this are never read.

// The mount table in /proc/self/mountinfo.
inline constexpr std::size_t kMountInfoBytes = 16 * 1024 * 1024;
// The settings file (a larger one is treated as undecodable).
inline constexpr std::size_t kSettingsFileBytes = 16 * 1024 * 1024;

// What the settings file may cost once decoded, in bytes of the decoded tree as
// plist::DecodeBudget counts them (about what the tree really takes): room for 50,000 paths of
// a hundred characters or so in either format. A file that would cost more is treated as
// undecodable, and no change is written that would.
inline constexpr std::size_t kSettingsDecodeBudget = 32 * 1024 * 1024;

// Whatever budget a caller grants a binary property list, decoding n bytes may cost at most
// this many bytes for each byte (but always the base, and never more than the maximum):
// shared references cannot make a small file cost more. Lists of distinct short paths cost about ten
// bytes for each of theirs. XML holds no shared references, and only its budget bounds it.
inline constexpr std::size_t kBinaryPropertyListCostPerByte = 12;
inline constexpr std::size_t kPropertyListBaseCost = 4 * 1024 * 1024;
inline constexpr std::size_t kPropertyListMaxCost = 192 * 1024 * 1024;

// The budget every JSON document is decoded under, whatever its source. Past it the document
// reads as malformed. The budget counts what the kept parts of the decoded tree take from the
// allocator, so that a document of n bytes never costs more than about 5 n bytes once decoded
// (8 n with the text itself and the reader's own buffers), plus a few megabytes that any
// document may take, and never more than kJsonMaxCost. Readers of large files keep only the
// members they read (json::Selection).

// Arrays and objects nest at most this deep.
inline constexpr std::size_t kJsonMaxNesting = 512;
// What any document may cost, however short.
inline constexpr std::size_t kJsonBaseCost = 4 * 1024 * 1024;
// What each byte of the document adds to that.
inline constexpr std::size_t kJsonCostPerByte = 5;
// What no document may cost more than.
inline constexpr std::size_t kJsonMaxCost = 192 * 1024 * 1024;

}  // namespace klarvesta::read_limits
