#pragma once
// Checks made before property-list bytes are handed to libplist. libplist 2.2 decodes
// nested binary containers recursively, frees every tree recursively (also a half-built one
// after an XML error) and decodes a binary object again for every reference to it, so a
// small file can exhaust the stack (deep nesting) or memory (an object referenced twice from
// each level of a chain, or one large data object referenced many times). These checks
// refuse such input cheaply and without recursion of their own, and with memory of their own
// that grows with what the root reaches, never with what the file claims.
#include <cstddef>
#include <string>

#include "platform/ReadLimits.h"

namespace klarvesta::plist {

// What one decoded node costs at most, in bytes: libplist's node and ours together.
inline constexpr std::size_t kDecodedNodeCost = 256;

// Whatever budget a caller grants, the decoded tree of n bytes may cost at most
// kCostPerInputByte * n bytes (at least kSmallInputAllowance, at most kLargestAllowance), so
// that reading a file, its bytes included, stays within about eight times its size.
inline constexpr std::size_t kCostPerInputByte = read_limits::kPropertyListCostPerByte;
inline constexpr std::size_t kSmallInputAllowance = read_limits::kPropertyListBaseCost;
inline constexpr std::size_t kLargestAllowance = read_limits::kPropertyListMaxCost;

// What decoding `inputBytes` bytes may cost at most, by the rule above.
std::size_t costAllowance(std::size_t inputBytes);

enum class GuardVerdict { accepted, malformed, overBudget };

struct GuardResult {
    GuardVerdict verdict = GuardVerdict::malformed;
    std::size_t cost = 0;  // for accepted bytes: an upper bound of the decoded tree's cost
};

// Binary bytes: the object table is well formed, every reference points at an object, no
// object contains itself and containers nest at most `maxNesting` deep (else malformed),
// and the decoded tree, with an object counted at every reference to it, costs at most
// `maxCost` bytes and at most costAllowance(bytes.size()) (else over budget).
GuardResult checkBinary(const std::string& bytes, int maxNesting, std::size_t maxCost);

// XML bytes: array and dictionary elements nest at most `maxNesting` deep as far as a simple
// reading of the markup can tell (else malformed), and an upper bound of the decoded tree's
// cost (every "<" that begins no end tag, comment or declaration may start a node) is at
// most `maxCost` bytes and at most costAllowance(bytes.size()) (else over budget).
GuardResult checkXml(const std::string& bytes, int maxNesting, std::size_t maxCost);

// Whether libplist reads well-formed binary bytes other than they are written: an ASCII text
// holding a zero character (cut there), an integer wider than 64 bits (cut to its low 64), a
// set (read as an array) or a UTF-16 text with a lone surrogate (dropped). False when the
// trailer cannot be read.
bool binaryReadsInexactly(const std::string& bytes);

// How many times "<array" or "<dict" occurs anywhere in the bytes (comments, declarations
// and texts included): whatever the markup means, libplist cannot build more containers than
// this, so its tree cannot nest deeper.
std::size_t countContainerOpenings(const std::string& bytes);

}  // namespace klarvesta::plist
