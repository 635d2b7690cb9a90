#pragma once
// Checks made before property-list bytes are handed to libplist. libplist 2.2 decodes
// nested containers recursively and decodes a binary object again for every reference to
// it, so a small file can exhaust the stack (deep nesting) or memory (an object referenced
// twice from each level of a chain, or one large data object referenced many times). These
// checks refuse such input cheaply and without recursion of their own.
#include <cstddef>
#include <string>

namespace klarvesta::plist {

// Binary bytes: the object table is well formed, every reference points at an object, no
// object contains itself, containers nest at most `maxNesting` deep, and the decoded tree
// is at most `maxDecodedSize` large (one unit per node plus the bytes of its texts and data).
bool isSafeBinary(const std::string& bytes, int maxNesting, std::size_t maxDecodedSize);

// XML bytes: array and dictionary elements nest at most `maxNesting` deep.
bool isSafeXml(const std::string& bytes, int maxNesting);

}  // namespace klarvesta::plist
