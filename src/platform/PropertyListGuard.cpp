#include "platform/PropertyListGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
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

// The references of one container: `count` references of the table's reference size from
// `at` in the bytes; in a dictionary the first `keys` of them name its keys.
struct References {
    std::uint64_t at = 0;
    std::uint64_t count = 0;
    std::uint64_t keys = 0;
};

// One object of a binary property list as the guard needs it: what it costs on its own
// and, for a container, where its references lie.
struct ObjectShape {
    std::uint64_t ownSize = kDecodedNodeCost;  // the node itself plus its text or data
    References references;
};

// The object table of a binary property list, read in place: nothing is kept per object
// the trailer claims, so a table that claims millions of objects costs nothing until they
// are reached from the root.
class BinaryObjectTable {
public:
    static std::optional<BinaryObjectTable> read(const std::string& bytes) {
        BinaryObjectTable table(bytes);
        if (!table.readTrailer()) return std::nullopt;
        return table;
    }

    std::uint64_t objectCount() const { return objectCount_; }
    bool anyReadsInexactly() const {
        for (std::uint64_t object = 0; object < objectCount_; ++object)
            if (readsInexactly(object)) return true;
        return false;
    }
    std::uint64_t root() const { return root_; }
    std::size_t referenceSize() const { return refSize_; }

    // The shape of `object`; nullopt when its offset or its lengths do not fit the bytes.
    std::optional<ObjectShape> shape(std::uint64_t object) const {
        auto at = offsetOf(object);
        if (!at) return std::nullopt;
        unsigned kind = data_[*at] >> 4;
        ObjectShape shape;
        std::uint64_t next = 0;
        // 0x4 data, 0x5 ASCII text, 0x6 UTF-16 text (up to 3 bytes a unit once decoded),
        // 0x7 UTF-8 text: the length counts toward the decoded size.
        if (kind >= 0x4 && kind <= 0x7) {
            auto length = lengthOf(*at, next);
            if (!length || *length > limit_) return std::nullopt;
            shape.ownSize += 2 * (kind == 0x6 ? *length * 3 : *length);
            return shape;
        }
        // 0xA array, 0xB ordered set, 0xC set: one list of references; 0xD dictionary:
        // keys, then values. Everything else holds no references.
        if (kind < 0xA || kind > 0xD) return shape;
        auto count = lengthOf(*at, next);
        if (!count || *count > limit_) return std::nullopt;
        std::uint64_t references = kind == 0xD ? *count * 2 : *count;
        if (references > (limit_ - next) / refSize_) return std::nullopt;
        shape.references = {next, references, kind == 0xD ? *count : 0};
        return shape;
    }

    // The object the `index`th reference listed at `at` points to; nullopt past the table.
    std::optional<std::uint64_t> reference(std::uint64_t at, std::uint64_t index) const {
        std::uint64_t object = readBigEndian(data_ + at + index * refSize_, refSize_);
        if (object >= objectCount_) return std::nullopt;
        return object;
    }

    // libplist aborts on a dictionary key whose text holds a zero character.
    bool isUsableKey(std::uint64_t object) const {
        auto at = offsetOf(object);
        if (!at) return false;
        unsigned kind = data_[*at] >> 4;
        if (kind < 0x5 || kind > 0x7) return true;  // not a text: libplist refuses it by itself
        std::uint64_t next = 0;
        auto length = lengthOf(*at, next);
        if (!length || *length > limit_) return false;
        std::uint64_t bytes = kind == 0x6 ? *length * 2 : *length;
        if (bytes > limit_ - next) return false;
        const unsigned char* text = data_ + next;
        if (kind != 0x6) return std::find(text, text + bytes, 0) == text + bytes;
        for (std::uint64_t i = 0; i < bytes; i += 2)
            if (text[i] == 0 && text[i + 1] == 0) return false;
        return true;
    }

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
        tableOffset_ = readBigEndian(trailer + 24, 8);
        limit_ = size_ - kTrailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (objectCount_ == 0 || root_ >= objectCount_ || tableOffset_ < kHeaderSize || tableOffset_ > limit_) return false;
        return objectCount_ <= (limit_ - tableOffset_) / offsetSize_;
    }

    // Where `object` starts, when that lies between the header and the trailer.
    std::optional<std::uint64_t> offsetOf(std::uint64_t object) const {
        std::uint64_t offset = readBigEndian(data_ + tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < kHeaderSize || offset >= limit_) return std::nullopt;
        return offset;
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

    // Whether libplist reads this object other than it is written (binaryReadsInexactly()).
    bool readsInexactly(std::uint64_t object) const {
        const auto offset = offsetOf(object);
        if (!offset) return false;  // libplist cannot read it at all
        const std::uint64_t at = *offset;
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

    const unsigned char* data_;
    std::size_t size_;
    std::uint64_t limit_ = 0;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t root_ = 0;
    std::uint64_t tableOffset_ = 0;
};

// Nesting depth and decoded cost of every object reachable from the root, computed
// bottom-up with an explicit stack, with state kept only for the objects reached. Every
// reference of a reached container costs at least one node once decoded, so the references
// met are charged before anything is kept for them: the state stays within a fixed share
// of `maxCost`, whatever the file claims.
class ReachableObjects {
public:
    ReachableObjects(const BinaryObjectTable& table, int maxNesting, std::size_t maxCost)
        : table_(table), maxNesting_(maxNesting), maxCost_(maxCost) {}

    GuardResult walk() {
        if (auto refused = open(table_.root())) return {*refused};
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.nextChild == frame.references.count) {
                if (auto refused = close()) return {*refused};
                continue;
            }
            const std::uint64_t index = frame.nextChild++;
            auto child = table_.reference(frame.references.at, index);
            if (!child) return {GuardVerdict::malformed};
            if (index < frame.references.keys && !isUsableKey(*child)) return {GuardVerdict::malformed};
            auto found = objects_.find(*child);
            if (found == objects_.end()) {
                if (auto refused = open(*child)) return {*refused};
            } else if (found->second.state == State::open) {
                return {GuardVerdict::malformed};  // contains itself
            }
        }
        return {GuardVerdict::accepted, static_cast<std::size_t>(objects_.at(table_.root()).cost)};
    }

private:
    enum class State : unsigned char { open, done };
    struct Object {
        State state = State::open;
        bool usableKey = false;  // checked as a dictionary key
        int depth = 0;
        std::uint64_t cost = 0;
    };
    struct Frame {
        std::uint64_t object;
        References references;
        std::uint64_t nextChild = 0;
    };

    // Starts on an object first reached; the verdict when it is refused.
    std::optional<GuardVerdict> open(std::uint64_t object) {
        auto shape = table_.shape(object);
        if (!shape) return GuardVerdict::malformed;
        const std::uint64_t references = shape->references.count;
        if (references > (maxCost_ - charged_) / kDecodedNodeCost) return GuardVerdict::overBudget;
        charged_ += references * kDecodedNodeCost;
        // A path from the root longer than the limit: the root nests deeper than allowed.
        if (stack_.size() > static_cast<std::size_t>(maxNesting_)) return GuardVerdict::malformed;
        objects_.emplace(object, Object{State::open, false, 0, shape->ownSize});
        stack_.push_back({object, shape->references});
        return std::nullopt;
    }

    // Ends the object on top of the stack: its depth and cost from its children's.
    std::optional<GuardVerdict> close() {
        const Frame frame = stack_.back();
        stack_.pop_back();
        Object& object = objects_.at(frame.object);
        std::uint64_t total = object.cost;
        if (total > maxCost_) return GuardVerdict::overBudget;
        int deepest = 0;
        for (std::uint64_t i = 0; i < frame.references.count; ++i) {
            const Object& child = objects_.at(*table_.reference(frame.references.at, i));
            total += child.cost;
            if (total > maxCost_) return GuardVerdict::overBudget;
            deepest = std::max(deepest, child.depth);
        }
        object.depth = frame.references.count == 0 ? 0 : deepest + 1;
        if (object.depth > maxNesting_) return GuardVerdict::malformed;
        object.cost = total;
        object.state = State::done;
        return std::nullopt;
    }

    // Whether `object` can be a dictionary key; once an entry of it is kept, looked at no more.
    bool isUsableKey(std::uint64_t object) {
        auto found = objects_.find(object);
        if (found != objects_.end() && found->second.usableKey) return true;
        if (!table_.isUsableKey(object)) return false;
        if (found != objects_.end()) found->second.usableKey = true;
        return true;
    }

    const BinaryObjectTable& table_;
    const int maxNesting_;
    const std::size_t maxCost_;
    std::uint64_t charged_ = 0;  // one node for every reference of every object reached
    std::unordered_map<std::uint64_t, Object> objects_;
    std::vector<Frame> stack_;
};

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

// Every node starts with an element: a "<" that does not begin an end tag, a comment, a
// declaration or an instruction. Counting them wherever they stand (in comments and texts as
// well) gives at least the number of nodes, however the markup is meant.
std::size_t countElementStarts(const std::string& bytes) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
        const char next = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
        if (next != '/' && next != '!' && next != '?') ++count;
    }
    return count;
}

}  // namespace

std::size_t costAllowance(std::size_t inputBytes) {
    if (inputBytes > kLargestAllowance / kCostPerInputByte) return kLargestAllowance;
    return std::max(kSmallInputAllowance, inputBytes * kCostPerInputByte);
}

GuardResult checkBinary(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    auto table = BinaryObjectTable::read(bytes);
    if (!table) return {GuardVerdict::malformed};
    return ReachableObjects(*table, maxNesting, std::min(maxCost, costAllowance(bytes.size()))).walk();
}

GuardResult checkXml(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    maxCost = std::min(maxCost, costAllowance(bytes.size()));
    if (!xmlNestsWithin(bytes, maxNesting)) return {GuardVerdict::malformed};
    // Texts and data are held twice at most.
    const std::size_t nodes = countElementStarts(bytes);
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
