#include "platform/PropertyListShape.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/PropertyList.h"

namespace klarvesta::plist {
namespace {

// Shared objects are expanded into one node per reference; allow this many nodes beyond
// one per input byte before refusing the file.
constexpr std::uint64_t kExtraExpandedNodes = 1u << 18;

class BinaryShape {
public:
    explicit BinaryShape(const std::string& bytes) : bytes_(bytes) {}

    bool check() {
        if (!readTrailer()) return false;
        state_.assign(objectCount_, State::unvisited);
        height_.assign(objectCount_, 0);
        nodes_.assign(objectCount_, 0);
        checkedKeys_.assign(objectCount_, false);
        return walkFrom(topObject_);
    }

private:
    enum class State : std::uint8_t { unvisited, open, done };

    // A container being walked: where its references start, how many, and how far we are.
    struct Frame {
        std::uint64_t object;
        std::size_t refsStart;
        std::uint64_t refCount;
        std::uint64_t keyCount = 0;  // a dictionary's first references are its keys
        std::uint64_t next = 0;
        std::uint64_t height = 0;
        std::uint64_t nodes = 1;
    };

    std::optional<std::uint64_t> readUnsigned(std::size_t at, std::size_t width) const {
        if (width == 0 || width > 8 || at > bytes_.size() || bytes_.size() - at < width) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes_[at + i]);
        return value;
    }

    bool readTrailer() {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        if (bytes_.size() < kHeader + kTrailer) return false;
        const std::size_t trailer = bytes_.size() - kTrailer;
        offsetSize_ = static_cast<std::uint8_t>(bytes_[trailer + 6]);
        refSize_ = static_cast<std::uint8_t>(bytes_[trailer + 7]);
        objectCount_ = *readUnsigned(trailer + 8, 8);
        topObject_ = *readUnsigned(trailer + 16, 8);
        tableStart_ = *readUnsigned(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (objectCount_ == 0 || objectCount_ > trailer || topObject_ >= objectCount_) return false;
        if (tableStart_ < kHeader || tableStart_ > trailer) return false;
        return objectCount_ <= (trailer - tableStart_) / offsetSize_;
    }

    std::optional<std::size_t> objectOffset(std::uint64_t object) const {
        auto offset = readUnsigned(static_cast<std::size_t>(tableStart_ + object * offsetSize_), offsetSize_);
        if (!offset || *offset < 8 || *offset >= tableStart_) return std::nullopt;
        return static_cast<std::size_t>(*offset);
    }

    // For a container object: where its references start and how many there are.
    // Nothing for a scalar; false in `ok` for a malformed object.
    std::optional<Frame> containerAt(std::uint64_t object, bool& ok) const {
        ok = false;
        auto offset = objectOffset(object);
        if (!offset) return std::nullopt;
        const auto marker = static_cast<std::uint8_t>(bytes_[*offset]);
        const int kind = marker >> 4;
        const bool isArrayOrSet = kind == 0xA || kind == 0xB || kind == 0xC;
        if (!isArrayOrSet && kind != 0xD) {
            ok = true;
            return std::nullopt;
        }
        std::size_t refs = *offset + 1;
        auto count = elementCount(marker, refs);
        if (!count) return std::nullopt;
        const std::uint64_t keys = kind == 0xD ? *count : 0;
        if (kind == 0xD) {
            if (*count > tableStart_) return std::nullopt;
            *count *= 2;  // keys, then values
        }
        if (refs > tableStart_ || *count > (tableStart_ - refs) / refSize_) return std::nullopt;
        ok = true;
        return Frame{object, refs, *count, keys};
    }

    // The element count of the object whose marker was read; `at` moves past an extended
    // count. Nothing when the extended count is malformed.
    std::optional<std::uint64_t> elementCount(std::uint8_t marker, std::size_t& at) const {
        if ((marker & 0x0F) != 0x0F) return marker & 0x0F;
        if (at >= bytes_.size()) return std::nullopt;
        const auto intMarker = static_cast<std::uint8_t>(bytes_[at]);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return std::nullopt;
        const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
        auto value = readUnsigned(at + 1, width);
        if (value) at += 1 + width;
        return value;
    }

    // libplist aborts on a dictionary key holding a NUL character, so every key must be an
    // ASCII or UTF-16 string without one.
    bool isSafeKey(std::uint64_t object) const {
        auto offset = objectOffset(object);
        if (!offset) return false;
        const auto marker = static_cast<std::uint8_t>(bytes_[*offset]);
        const int kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) return false;
        std::size_t at = *offset + 1;
        auto count = elementCount(marker, at);
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        if (!count || at > tableStart_ || *count > (tableStart_ - at) / unit) return false;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const std::size_t first = at + static_cast<std::size_t>(i * unit);
            if (bytes_[first] == '\0' && (unit == 1 || bytes_[first + 1] == '\0')) return false;
        }
        return true;
    }

    // Depth-first over the object graph with an explicit stack, remembering the height and
    // the expanded node count of every finished object.
    bool walkFrom(std::uint64_t top) {
        const std::uint64_t nodeLimit = bytes_.size() + kExtraExpandedNodes;
        std::vector<Frame> stack;
        if (!enter(top, stack)) return false;
        if (stack.empty()) return true;  // a scalar at the top
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.refCount) {
                const Frame done = frame;
                stack.pop_back();
                if (!finish(done, stack, nodeLimit)) return false;
                continue;
            }
            auto child = readUnsigned(frame.refsStart + frame.next * refSize_, refSize_);
            const bool isKey = frame.next < frame.keyCount;
            ++frame.next;
            if (!child || *child >= objectCount_) return false;
            if (isKey && !checkedKeys_[*child]) {
                if (!isSafeKey(*child)) return false;
                checkedKeys_[*child] = true;
            }
            if (state_[*child] == State::open) return false;  // a cycle
            if (state_[*child] == State::done) {
                if (!addChild(frame, height_[*child], nodes_[*child], nodeLimit)) return false;
                continue;
            }
            if (!enter(*child, stack)) return false;
            if (stack.size() > static_cast<std::size_t>(kMaxNesting) + 1) return false;
        }
        return true;
    }

    // Marks an object as being walked: a container is pushed, a scalar is done at once.
    bool enter(std::uint64_t object, std::vector<Frame>& stack) {
        bool ok = false;
        auto container = containerAt(object, ok);
        if (!ok) return false;
        if (!container) {
            state_[object] = State::done;
            height_[object] = 1;
            nodes_[object] = 1;
            if (!stack.empty()) return addChild(stack.back(), 1, 1, UINT64_MAX);
            return true;
        }
        state_[object] = State::open;
        stack.push_back(*container);
        return true;
    }

    bool finish(const Frame& done, std::vector<Frame>& stack, std::uint64_t nodeLimit) {
        state_[done.object] = State::done;
        height_[done.object] = done.height + 1;
        nodes_[done.object] = done.nodes;
        if (stack.empty()) return done.nodes <= nodeLimit;
        return addChild(stack.back(), height_[done.object], done.nodes, nodeLimit);
    }

    static bool addChild(Frame& parent, std::uint64_t height, std::uint64_t nodes, std::uint64_t nodeLimit) {
        parent.height = std::max(parent.height, height);
        if (nodes > nodeLimit || parent.nodes > nodeLimit - nodes) return false;
        parent.nodes += nodes;
        return parent.height <= static_cast<std::uint64_t>(kMaxNesting) + 1;
    }

    const std::string& bytes_;
    std::uint8_t offsetSize_ = 0;
    std::uint8_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t topObject_ = 0;
    std::uint64_t tableStart_ = 0;
    std::vector<State> state_;
    std::vector<std::uint64_t> height_;
    std::vector<std::uint64_t> nodes_;
    std::vector<bool> checkedKeys_;  // keys already found safe (a key may be shared)
};

bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Skips a comment, CDATA section, processing instruction or declaration starting at `at`;
// returns the position after it, or nothing when `at` starts none of them.
std::optional<std::size_t> skipMarkup(const std::string& s, std::size_t at) {
    const char* end = nullptr;
    if (startsWith(s, at, "<!--")) end = "-->";
    else if (startsWith(s, at, "<![CDATA[")) end = "]]>";
    else if (startsWith(s, at, "<?")) end = "?>";
    else if (startsWith(s, at, "<!")) end = ">";
    if (end == nullptr) return std::nullopt;
    std::size_t found = s.find(end, at + 2);
    return found == std::string::npos ? s.size() : found + std::char_traits<char>::length(end);
}

// The position after the '>' of the tag starting at `at`, and whether it closes itself.
// Nothing when a quoted value hides markup or the tag does not end.
struct TagEnd {
    std::size_t after;
    bool selfClosing;
};
std::optional<TagEnd> tagEnd(const std::string& s, std::size_t at) {
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<') return std::nullopt;
        if (c == '"' || c == '\'') {
            std::size_t close = s.find(c, i + 1);
            if (close == std::string::npos) return std::nullopt;
            if (s.find_first_of("<>", i + 1) < close) return std::nullopt;
            i = close;
            continue;
        }
        if (c == '>') return TagEnd{i + 1, s[i - 1] == '/'};
    }
    return std::nullopt;
}

}  // namespace

bool isSafeBinaryShape(const std::string& bytes) { return BinaryShape(bytes).check(); }

bool isSafeXmlShape(const std::string& bytes) {
    // The <plist> element and a leaf element add two levels to the value nesting.
    const long limit = static_cast<long>(kMaxNesting) + 2;
    long depth = 0;
    std::size_t at = bytes.find('<');
    while (at != std::string::npos) {
        if (auto after = skipMarkup(bytes, at)) {
            at = bytes.find('<', *after);
            continue;
        }
        auto end = tagEnd(bytes, at);
        if (!end) return false;
        if (bytes[at + 1] == '/') {
            if (depth > 0) --depth;
        } else if (!end->selfClosing && ++depth > limit) {
            return false;
        }
        at = bytes.find('<', end->after);
    }
    return true;
}

}  // namespace klarvesta::plist
