#include "platform/PropertyListGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace klarvesta::plist {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

std::uint64_t readBigEndian(const unsigned char* p, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
    return value;
}

// The object table of a binary property list: where each object starts and which
// objects each container refers to.
class BinaryObjectTable {
public:
    static std::optional<BinaryObjectTable> read(const std::string& bytes) {
        BinaryObjectTable table(bytes);
        if (!table.readTrailer() || !table.readChildren()) return std::nullopt;
        return table;
    }

    std::uint64_t objectCount() const { return objectCount_; }
    bool anyReadsInexactly() const {
        for (std::uint64_t object = 0; object < objectCount_; ++object)
            if (readsInexactly(object)) return true;
        return false;
    }
    std::uint64_t root() const { return root_; }
    const std::vector<std::uint64_t>& children(std::uint64_t object) const { return children_[object]; }
    // The node itself plus its text or data (held by libplist and by us).
    std::uint64_t ownSize(std::uint64_t object) const { return ownSize_[object]; }

private:
    explicit BinaryObjectTable(const std::string& bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    bool readTrailer() {
        if (size_ < kHeaderSize + kTrailerSize) return false;
        const unsigned char* trailer = data_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = readBigEndian(trailer + 8, 8);
        root_ = readBigEndian(trailer + 16, 8);
        std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
        std::uint64_t end = size_ - kTrailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (objectCount_ == 0 || root_ >= objectCount_ || tableOffset < kHeaderSize || tableOffset > end) return false;
        if (objectCount_ > (end - tableOffset) / offsetSize_) return false;
        offsets_.reserve(objectCount_);
        for (std::uint64_t i = 0; i < objectCount_; ++i) {
            std::uint64_t offset = readBigEndian(data_ + tableOffset + i * offsetSize_, offsetSize_);
            if (offset < kHeaderSize || offset >= end) return false;
            offsets_.push_back(offset);
        }
        limit_ = end;
        return true;
    }

    // The length (elements, bytes or text units) of an object whose marker is at `at`;
    // `next` is set to what follows. Lengths of 15 or more follow the marker as an integer.
    std::optional<std::uint64_t> lengthOf(std::uint64_t at, std::uint64_t& next) const {
        std::uint64_t count = data_[at] & 0x0F;
        next = at + 1;
        if (count != 0x0F) return count;
        if (next >= limit_ || (data_[next] & 0xF0) != 0x10) return std::nullopt;
        std::size_t width = std::size_t{1} << (data_[next] & 0x0F);
        if (width > 8 || next + 1 + width > limit_) return std::nullopt;
        count = readBigEndian(data_ + next + 1, width);
        next += 1 + width;
        return count;
    }

    // libplist aborts on a dictionary key whose text holds a zero character.
    bool isUsableKey(std::uint64_t object) const {
        std::uint64_t at = offsets_[object];
        unsigned kind = data_[at] >> 4;
        if (kind < 0x5 || kind > 0x7) return true;  // not a text: libplist refuses it by itself
        std::uint64_t next = 0;
        auto length = lengthOf(at, next);
        if (!length || *length > limit_) return false;
        std::uint64_t bytes = kind == 0x6 ? *length * 2 : *length;
        if (bytes > limit_ - next) return false;
        const unsigned char* text = data_ + next;
        if (kind != 0x6) return std::find(text, text + bytes, 0) == text + bytes;
        for (std::uint64_t i = 0; i < bytes; i += 2)
            if (text[i] == 0 && text[i + 1] == 0) return false;
        return true;
    }

    // Whether libplist reads this object other than it is written (binaryReadsInexactly()).
    bool readsInexactly(std::uint64_t object) const {
        const std::uint64_t at = offsets_[object];
        const unsigned kind = data_[at] >> 4;
        if (kind == 0x1) return (data_[at] & 0x0F) == 4 && !isZero(at + 1, 8);  // high half of 16 bytes
        if (kind == 0xB || kind == 0xC) return true;
        if (kind != 0x5 && kind != 0x6) return false;
        std::uint64_t next = 0;
        auto length = lengthOf(at, next);
        const std::uint64_t bytes = length ? (kind == 0x6 ? *length * 2 : *length) : 0;
        if (!length || *length > limit_ || bytes > limit_ - next) return false;
        return kind == 0x5 ? !isZeroFree(next, bytes) : hasLoneSurrogate(next, bytes / 2);
    }

    bool isZero(std::uint64_t from, std::uint64_t count) const {
        return from + count <= limit_ && std::all_of(data_ + from, data_ + from + count, [](unsigned char c) { return c == 0; });
    }

    bool isZeroFree(std::uint64_t from, std::uint64_t count) const {
        return std::find(data_ + from, data_ + from + count, 0) == data_ + from + count;
    }

    bool hasLoneSurrogate(std::uint64_t from, std::uint64_t units) const {
        bool expectTrail = false;
        for (std::uint64_t i = 0; i < units; ++i) {
            const unsigned high = data_[from + 2 * i];
            const bool lead = high >= 0xD8 && high <= 0xDB;
            const bool trail = high >= 0xDC && high <= 0xDF;
            if (trail != expectTrail) return true;
            expectTrail = lead;
        }
        return expectTrail;
    }

    bool keysAreUsable(const std::vector<bool>& isKey) const {
        for (std::uint64_t object = 0; object < objectCount_; ++object)
            if (isKey[object] && !isUsableKey(object)) return false;
        return true;
    }

    bool readChildren() {
        children_.resize(objectCount_);
        ownSize_.assign(objectCount_, kDecodedNodeCost);
        std::vector<bool> isKey(objectCount_, false);
        for (std::uint64_t object = 0; object < objectCount_; ++object) {
            std::uint64_t at = offsets_[object];
            unsigned kind = data_[at] >> 4;
            std::uint64_t next = 0;
            // 0x4 data, 0x5 ASCII text, 0x6 UTF-16 text (up to 3 bytes a unit once decoded),
            // 0x7 UTF-8 text: the length counts toward the decoded size.
            if (kind >= 0x4 && kind <= 0x7) {
                auto length = lengthOf(at, next);
                if (!length || *length > limit_) return false;
                ownSize_[object] += 2 * (kind == 0x6 ? *length * 3 : *length);
                continue;
            }
            // 0xA array, 0xB ordered set, 0xC set: one list of references; 0xD dictionary:
            // keys, then values. Everything else holds no references.
            if (kind < 0xA || kind > 0xD) continue;
            auto count = lengthOf(at, next);
            if (!count) return false;
            std::uint64_t references = kind == 0xD ? *count * 2 : *count;
            if (*count > limit_ || references > (limit_ - next) / refSize_) return false;
            auto& list = children_[object];
            list.reserve(references);
            for (std::uint64_t i = 0; i < references; ++i) {
                std::uint64_t child = readBigEndian(data_ + next + i * refSize_, refSize_);
                if (child >= objectCount_) return false;
                if (kind == 0xD && i < *count) isKey[child] = true;
                list.push_back(child);
            }
        }
        return keysAreUsable(isKey);
    }

    const unsigned char* data_;
    std::size_t size_;
    std::uint64_t limit_ = 0;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t root_ = 0;
    std::vector<std::uint64_t> offsets_;
    std::vector<std::vector<std::uint64_t>> children_;
    std::vector<std::uint64_t> ownSize_;
};

// Nesting depth and decoded cost of every object reachable from the root, computed
// bottom-up with an explicit stack; malformed on a cycle or past the nesting limit.
GuardResult withinLimits(const BinaryObjectTable& table, int maxNesting, std::size_t maxCost) {
    enum class State : unsigned char { unvisited, open, done };
    std::vector<State> state(table.objectCount(), State::unvisited);
    std::vector<int> depth(table.objectCount(), 0);
    std::vector<std::uint64_t> decodedCost(table.objectCount(), 0);
    struct Frame {
        std::uint64_t object;
        std::size_t nextChild;
    };
    std::vector<Frame> stack{{table.root(), 0}};
    state[table.root()] = State::open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& children = table.children(frame.object);
        if (frame.nextChild < children.size()) {
            std::uint64_t child = children[frame.nextChild++];
            if (state[child] == State::open) return {GuardVerdict::malformed};  // contains itself
            if (state[child] == State::unvisited) {
                state[child] = State::open;
                stack.push_back({child, 0});
            }
            continue;
        }
        std::uint64_t total = table.ownSize(frame.object);
        if (total > maxCost) return {GuardVerdict::overBudget};
        int deepest = 0;
        for (std::uint64_t child : children) {
            total += decodedCost[child];
            if (total > maxCost) return {GuardVerdict::overBudget};
            deepest = std::max(deepest, depth[child]);
        }
        int ownDepth = children.empty() ? 0 : deepest + 1;
        if (ownDepth > maxNesting) return {GuardVerdict::malformed};
        decodedCost[frame.object] = total;
        depth[frame.object] = ownDepth;
        state[frame.object] = State::done;
        stack.pop_back();
    }
    return {GuardVerdict::accepted, static_cast<std::size_t>(decodedCost[table.root()])};
}

// The position just past `terminator`, searching from `from`; npos when missing.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view terminator) {
    std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? found : found + terminator.size();
}

bool startsWithAt(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The name of the element whose tag starts at `at` (just after "<" or "</"). It ends at
// the next "<" at the latest, so that every byte is looked at once.
std::string_view tagName(std::string_view text, std::size_t at) {
    std::size_t end = text.find_first_of("<>/ \t\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(at, end - at);
}

bool isContainer(std::string_view name) { return name == "array" || name == "dict"; }

// XML nesting as a simple reading of the markup sees it.
bool xmlNestsWithin(const std::string& bytes, int maxNesting) {
    std::string_view text(bytes);
    int depth = 0;
    std::size_t nextClose = 0;  // the first ">" at or after the current tag (found once, reused)
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        std::size_t next = at + 1;
        if (startsWithAt(text, at, "<!--")) {
            next = skipPast(text, at + 4, "-->");
        } else if (startsWithAt(text, at, "<![CDATA[")) {
            next = skipPast(text, at + 9, "]]>");
        } else if (startsWithAt(text, at, "<?") || startsWithAt(text, at, "<!")) {
            next = skipPast(text, at + 2, ">");
        } else if (startsWithAt(text, at, "</")) {
            if (isContainer(tagName(text, at + 2)) && depth > 0) --depth;
        } else {
            if (nextClose != std::string_view::npos && nextClose <= at) nextClose = text.find('>', at);
            bool selfClosing = nextClose != std::string_view::npos && text[nextClose - 1] == '/';
            if (isContainer(tagName(text, at + 1)) && !selfClosing && ++depth > maxNesting) return false;
        }
        if (next == std::string_view::npos) break;
        at = text.find('<', next);
    }
    return true;
}

}  // namespace

GuardResult checkBinary(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    auto table = BinaryObjectTable::read(bytes);
    if (!table) return {GuardVerdict::malformed};
    return withinLimits(*table, maxNesting, maxCost);
}

GuardResult checkXml(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    if (!xmlNestsWithin(bytes, maxNesting)) return {GuardVerdict::malformed};
    // Every node starts at a "<"; texts and data are held twice at most.
    const auto nodes = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<'));
    if (nodes > maxCost / kDecodedNodeCost) return {GuardVerdict::overBudget};
    std::size_t cost = nodes * kDecodedNodeCost;
    if (bytes.size() > (maxCost - cost) / 2) return {GuardVerdict::overBudget};
    return {GuardVerdict::accepted, cost + 2 * bytes.size()};
}

bool binaryReadsInexactly(const std::string& bytes) {
    auto table = BinaryObjectTable::read(bytes);
    return table && table->anyReadsInexactly();
}

std::size_t countContainerOpenings(const std::string& bytes) {
    std::size_t count = 0;
    for (std::string_view opening : {std::string_view("<array"), std::string_view("<dict")}) {
        for (std::size_t at = bytes.find(opening); at != std::string::npos; at = bytes.find(opening, at + 1)) ++count;
    }
    return count;
}

}  // namespace klarvesta::plist
