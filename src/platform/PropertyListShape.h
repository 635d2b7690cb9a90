#pragma once
// Structural checks run before property-list bytes reach libplist. libplist parses nesting
// recursively and copies a binary object once per reference, so a small hostile file can
// exhaust the stack or the memory; these checks refuse such input first.
#include <string>

namespace klarvesta::plist {

// True when the binary property list is well-formed enough to decode safely: a valid trailer
// and offset table, no reference cycle, nesting within kMaxNesting and a bounded number of
// nodes once shared objects are expanded.
bool isSafeBinaryShape(const std::string& bytes);

// True when the element nesting of an XML property list stays within kMaxNesting.
bool isSafeXmlShape(const std::string& bytes);

}  // namespace klarvesta::plist
