#pragma once
// Checks made before property-list bytes are handed to libplist. libplist 2.2 decodes
// nested binary containers recursively, frees every tree recursively (also a half-built one
// after an XML error) and decodes a binary object again for every reference to it, so a
// small file can exhaust the stack (deep nesting) or memory (an object referenced twice from
// each level of a chain, or one large data object referenced many times). These checks
// refuse such input cheaply and without recursion of their own, and with memory of their own
// that grows with what the root reaches, never with what the file claims.
//
// Each check is the one walk over the bytes: binary ones over the objects the root reaches
// (each looked at once, whatever refers to it), XML ones from start to end. The same walk
// finds what the decoded tree cannot show (Document::exact), and takes time linear in the
// size of the bytes.
#include <cstddef>
#include <string>

#include "platform/ReadLimits.h"

namespace klarvesta::plist {

// What decoding takes from the allocator, libplist's tree and ours together (both are held
// until ours is built), as measured for lists of short paths, dictionaries, texts and data:
// each node costs at most kDecodedNodeCost, and each byte of a text or data (held by both
// trees) kDecodedCostPerTextByte more.
inline constexpr std::size_t kDecodedNodeCost = 256;
inline constexpr std::size_t kDecodedCostPerTextByte = 2;

// A binary object referenced n times is decoded n times, so a few bytes can claim a huge
// tree. Whatever budget a caller grants, decoding `inputBytes` binary bytes may cost at most
// read_limits::kBinaryPropertyListCostPerByte for each byte (at least
// read_limits::kPropertyListBaseCost, at most read_limits::kPropertyListMaxCost). XML has no
// shared references: each node is decoded from markup of its own, so its cost follows its
// size and only the caller's budget bounds it.
std::size_t costAllowance(std::size_t inputBytes);

enum class GuardVerdict { accepted, malformed, overBudget };

struct GuardResult {
    GuardVerdict verdict = GuardVerdict::malformed;
    std::size_t cost = 0;  // for accepted bytes: an upper bound of the decoded tree's cost
    // What the decoded tree cannot show. Binary: an object the root reaches that libplist
    // reads other than it is written (an ASCII text holding a zero character, cut there; an
    // integer wider than 64 bits, cut to its low 64; a set, read as an array; a UTF-16 text
    // with a lone surrogate, dropped). XML: a zero byte, which libplist keeps in a text but
    // cuts a key at.
    bool readsInexactly = false;
    // XML: how many "key" elements the markup holds outside comments and CDATA sections.
    // libplist keeps one member per key in a dictionary, so a decode with fewer dictionary
    // members lost some (a key given twice, or a key outside a dictionary).
    std::size_t keyElements = 0;
    // XML: how many times "<array" or "<dict" occurs anywhere in the bytes (comments,
    // declarations and texts included): whatever the markup means, libplist cannot build more
    // containers than this, so its tree cannot nest deeper.
    std::size_t containerOpenings = 0;
};

// Binary bytes: the object table is well formed, every reference points at an object, no
// object contains itself, no dictionary key is a text holding a zero character (libplist
// aborts on one) and containers nest at most `maxNesting` deep (else malformed), and the
// decoded tree, with an object counted at every reference to it, costs at most `maxCost`
// bytes and at most costAllowance(bytes.size()) (else over budget).
GuardResult checkBinary(const std::string& bytes, int maxNesting, std::size_t maxCost);

// XML bytes: array and dictionary elements nest at most `maxNesting` deep as far as a simple
// reading of the markup can tell (else malformed), and an upper bound of the decoded tree's
// cost (every "<" that begins no end tag, comment or declaration may start a node) is at
// most `maxCost` bytes (else over budget).
GuardResult checkXml(const std::string& bytes, int maxNesting, std::size_t maxCost);

}  // namespace klarvesta::plist
