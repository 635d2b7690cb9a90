#pragma once
// Binary property lists whose trailer claims far more objects than the root reaches: the
// offset table is padded to a given size. The root is always object 0.
#include <cstddef>
#include <string>

namespace klarvesta::testing {

// `bytes` bytes: an empty dictionary, and an offset table that points at it (with one-byte
// offsets) as often as fits.
std::string manyOffsetsToOneEmptyDictionary(std::size_t bytes);

// `bytes` bytes: an empty dictionary followed by as many distinct one-byte objects as fit,
// each with its own three-byte offset, none of them reached from the root.
std::string manyUnreachableObjects(std::size_t bytes);

// `bytes` bytes: an information list {"CFBundleIdentifier": identifier, "CFBundleName":
// name} whose offset table points at the dictionary again as often as fits.
std::string informationListWithPaddedTable(std::size_t bytes, const std::string& identifier,
                                           const std::string& name);

// `bytes` bytes: one ASCII text of about half of them (no zero character in it) as the root,
// and an offset table that points at that text again as often as fits.
std::string manyOffsetsToOneLongText(std::size_t bytes);

// An array of one data value of `dataBytes` bytes and `dictionaries` distinct empty
// dictionaries: many small nodes that the size of the file still pays for.
std::string dataAndDistinctDictionaries(std::size_t dataBytes, std::size_t dictionaries);

}  // namespace klarvesta::testing
