#include "platform/PropertyListGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace klarvesta::plist {
namespace {

// ---- Binary property lists ----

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

// The bytes of a text object: `bytes` bytes from `at`, in the encoding of its marker.
struct TextBytes {
    unsigned kind = 0;  // 0x5 ASCII, 0x6 UTF-16, 0x7 UTF-8; 0 for an object that is no text
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
};

// One object of a binary property list as its marker and lengths tell, read in constant time.
struct ObjectShape {
    std::uint64_t ownCost = kDecodedNodeCost;  // the node itself plus its text or data
    References references;
    TextBytes text;
    bool readsInexactly = false;  // known from the marker alone: a set, or a 16-byte integer
};

// What the bytes of a text object say, found in one pass over them.
struct TextFacts {
    bool holdsZero = false;  // a zero character: libplist cuts ASCII texts and keys there
    bool readsInexactly = false;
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

    // Where the root object starts; nullopt when that lies outside the objects.
    std::optional<std::uint64_t> rootOffset() const { return offsetOf(root_); }

    // Where the object named by the `index`th reference listed at `at` starts; nullopt when
    // the reference is past the table or the offset outside the objects.
    std::optional<std::uint64_t> referenced(std::uint64_t at, std::uint64_t index) const {
        std::uint64_t object = readBigEndian(data_ + at + index * refSize_, refSize_);
        if (object >= objectCount_) return std::nullopt;
        return offsetOf(object);
    }

    // The shape of the object at `at`; nullopt when its lengths do not fit the bytes.
    std::optional<ObjectShape> shape(std::uint64_t at) const {
        const unsigned kind = data_[at] >> 4;
        ObjectShape shape;
        std::uint64_t next = 0;
        // 0x4 data, 0x5 ASCII text, 0x6 UTF-16 text (up to 3 bytes a unit once decoded),
        // 0x7 UTF-8 text: the length counts toward the decoded size.
        if (kind >= 0x4 && kind <= 0x7) {
            auto length = lengthOf(at, next);
            if (!length || *length > limit_) return std::nullopt;
            shape.ownCost += kDecodedCostPerTextByte * (kind == 0x6 ? *length * 3 : *length);
            const std::uint64_t bytes = kind == 0x6 ? *length * 2 : *length;
            if (bytes > limit_ - next) return std::nullopt;
            if (kind != 0x4) shape.text = {kind, next, bytes};
            return shape;
        }
        // A 16-byte integer whose high half is not zero: libplist keeps the low 64 bits.
        if (kind == 0x1) {
            shape.readsInexactly = (data_[at] & 0x0F) == 4 && !isZero(at + 1, 8);
            return shape;
        }
        // 0xA array, 0xB ordered set, 0xC set (both read as arrays): one list of references;
        // 0xD dictionary: keys, then values. Everything else holds no references.
        if (kind < 0xA || kind > 0xD) return shape;
        auto count = lengthOf(at, next);
        if (!count || *count > limit_) return std::nullopt;
        std::uint64_t references = kind == 0xD ? *count * 2 : *count;
        if (references > (limit_ - next) / refSize_) return std::nullopt;
        shape.references = {next, references, kind == 0xD ? *count : 0};
        shape.readsInexactly = kind == 0xB || kind == 0xC;
        return shape;
    }

    TextFacts inspect(const TextBytes& text) const {
        const unsigned char* begin = data_ + text.at;
        if (text.kind != 0x6) {
            const bool holdsZero = std::find(begin, begin + text.bytes, 0) != begin + text.bytes;
            return {holdsZero, holdsZero && text.kind == 0x5};
        }
        TextFacts facts;
        bool expectTrail = false;
        for (std::uint64_t i = 0; i + 1 < text.bytes; i += 2) {
            const unsigned high = begin[i];
            if (high == 0 && begin[i + 1] == 0) facts.holdsZero = true;
            const bool lead = high >= 0xD8 && high <= 0xDB;
            const bool trail = high >= 0xDC && high <= 0xDF;
            if (trail != expectTrail) facts.readsInexactly = true;
            expectTrail = lead;
        }
        facts.readsInexactly = facts.readsInexactly || expectTrail;
        return facts;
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

    bool isZero(std::uint64_t from, std::uint64_t count) const {
        return from + count <= limit_ && std::all_of(data_ + from, data_ + from + count, [](unsigned char c) { return c == 0; });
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
// bottom-up with an explicit stack, with state kept only for the objects reached. Objects are
// known by where they start, so table entries that repeat an offset are one object, looked
// at once. What the decoded tree must cost at least (a node for every reference, the text or
// data of every object reached) is charged before anything is kept or read for it: the state
// and the time stay within a fixed share of `maxCost`, whatever the file claims.
class ReachableObjects {
public:
    ReachableObjects(const BinaryObjectTable& table, int maxNesting, std::size_t maxCost)
        : table_(table), maxNesting_(maxNesting), maxCost_(maxCost) {}

    GuardResult walk() {
        auto root = table_.rootOffset();
        if (!root) return {GuardVerdict::malformed};
        if (!charge(kDecodedNodeCost)) return {GuardVerdict::overBudget};
        if (auto refused = open(*root)) return {*refused};
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.nextChild == frame.references.count) {
                if (auto refused = close()) return {*refused};
                continue;
            }
            const std::uint64_t index = frame.nextChild++;
            const bool isKey = index < frame.references.keys;
            auto child = table_.referenced(frame.references.at, index);
            if (!child) return {GuardVerdict::malformed};
            auto found = objects_.find(*child);
            if (found == objects_.end()) {
                if (auto refused = open(*child)) return {*refused};
                found = objects_.find(*child);
            } else if (found->second.state == State::open) {
                return {GuardVerdict::malformed};  // contains itself
            }
            if (isKey && found->second.holdsZero) return {GuardVerdict::malformed};
            if (found->second.state == State::done) countChild(found->second);
        }
        GuardResult result{GuardVerdict::accepted, static_cast<std::size_t>(objects_.at(*root).cost)};
        result.readsInexactly = readsInexactly_;
        return result;
    }

private:
    enum class State : unsigned char { open, done };
    struct Object {
        State state = State::open;
        bool holdsZero = false;  // a text with a zero character, which no key may be
        int depth = 0;           // once done
        std::uint64_t cost = 0;  // once done
    };
    // An open container: its own cost and depth with those of the children counted so far.
    struct Frame {
        std::uint64_t offset;
        References references;
        std::uint64_t nextChild = 0;
        std::uint64_t cost = 0;
        int depth = 0;
    };

    // Takes `cost` off what remains of maxCost_; false when it does not fit.
    bool charge(std::uint64_t cost) {
        if (cost > maxCost_ - charged_) return false;
        charged_ += cost;
        return true;
    }

    // Starts on an object first reached; the verdict when it is refused.
    std::optional<GuardVerdict> open(std::uint64_t offset) {
        auto shape = table_.shape(offset);
        if (!shape) return GuardVerdict::malformed;
        const std::uint64_t references = shape->references.count;
        if (references > maxCost_ / kDecodedNodeCost) return GuardVerdict::overBudget;
        if (!charge(references * kDecodedNodeCost + (shape->ownCost - kDecodedNodeCost)))
            return GuardVerdict::overBudget;
        // A path from the root longer than the limit: the root nests deeper than allowed.
        if (stack_.size() > static_cast<std::size_t>(maxNesting_)) return GuardVerdict::malformed;
        const TextFacts facts = shape->text.kind != 0 ? table_.inspect(shape->text) : TextFacts{};
        readsInexactly_ = readsInexactly_ || shape->readsInexactly || facts.readsInexactly;
        objects_.emplace(offset, Object{State::open, facts.holdsZero});
        stack_.push_back({offset, shape->references, 0, shape->ownCost});
        return std::nullopt;
    }

    // Adds a finished child to the container on top of the stack. Each child's cost is at
    // most maxCost_ and a container has at most maxCost_ / kDecodedNodeCost references, so
    // the sum cannot overflow before the container is closed.
    void countChild(const Object& child) {
        Frame& parent = stack_.back();
        parent.cost += child.cost;
        parent.depth = std::max(parent.depth, child.depth + 1);
    }

    // Ends the object on top of the stack, whose children are all counted.
    std::optional<GuardVerdict> close() {
        const Frame frame = stack_.back();
        stack_.pop_back();
        if (frame.cost > maxCost_) return GuardVerdict::overBudget;
        if (frame.depth > maxNesting_) return GuardVerdict::malformed;
        Object& object = objects_.at(frame.offset);
        object = {State::done, object.holdsZero, frame.depth, frame.cost};
        if (!stack_.empty()) countChild(object);
        return std::nullopt;
    }

    const BinaryObjectTable& table_;
    const int maxNesting_;
    const std::size_t maxCost_;
    std::uint64_t charged_ = 0;
    bool readsInexactly_ = false;
    std::unordered_map<std::uint64_t, Object> objects_;  // by where each object starts
    std::vector<Frame> stack_;
};

// ---- XML property lists ----

bool startsWithAt(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Where markup that holds no element ends (a comment, a CDATA section, a declaration or a
// processing instruction) when one starts at the "<" at `at`, the end of the text when it
// is not closed; `at` itself when none starts there.
std::size_t pastNonElement(std::string_view text, std::size_t at) {
    using Span = std::pair<std::string_view, std::string_view>;
    for (const auto& [open, close] : {Span{"<!--", "-->"}, Span{"<![CDATA[", "]]>"}, Span{"<?", ">"}, Span{"<!", ">"}}) {
        if (!startsWithAt(text, at, open)) continue;
        const std::size_t end = text.find(close, at + open.size());
        return end == std::string_view::npos ? text.size() : end + close.size();
    }
    return at;
}

// The name of the element whose tag starts at `at` (just after "<" or "</"). It ends at
// the next "<" at the latest, so that every byte is looked at once.
std::string_view tagName(std::string_view text, std::size_t at) {
    std::size_t end = text.find_first_of("<>/ \t\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(at, end - at);
}

bool isContainer(std::string_view name) { return name == "array" || name == "dict"; }

// What one pass over XML bytes tells: the nesting and keys that a simple reading of the
// markup sees, and counts of what may start a node wherever it stands (in comments and texts
// as well), which bound libplist's tree however the markup is meant.
class XmlMarkup {
public:
    XmlMarkup(std::string_view text, int maxNesting) : text_(text), maxNesting_(maxNesting) {}

    // False as soon as containers nest deeper than allowed.
    bool read() {
        for (std::size_t at = 0; at < text_.size(); ++at) {
            const char c = text_[at];
            if (c == '\0') holdsZero_ = true;
            if (c != '<') continue;
            countPossibleNode(at);
            if (at < skipTo_) continue;
            skipTo_ = pastNonElement(text_, at);
            if (skipTo_ == at && !readTag(at)) return false;
        }
        return true;
    }

    std::size_t elementStarts() const { return elementStarts_; }
    GuardResult facts() const {
        GuardResult result;
        result.readsInexactly = holdsZero_;
        result.keyElements = keyElements_;
        result.containerOpenings = containerOpenings_;
        return result;
    }

private:
    // Every node starts with an element: a "<" that does not begin an end tag, a comment, a
    // declaration or an instruction.
    void countPossibleNode(std::size_t at) {
        const char next = at + 1 < text_.size() ? text_[at + 1] : '\0';
        if (next != '/' && next != '!' && next != '?') ++elementStarts_;
        if (startsWithAt(text_, at + 1, "array") || startsWithAt(text_, at + 1, "dict")) ++containerOpenings_;
    }

    // A start or end tag at `at`; false when it opens a container past the nesting allowed.
    bool readTag(std::size_t at) {
        if (startsWithAt(text_, at, "</")) {
            if (isContainer(tagName(text_, at + 2)) && depth_ > 0) --depth_;
            return true;
        }
        const std::string_view name = tagName(text_, at + 1);
        if (name == "key") ++keyElements_;
        if (!isContainer(name)) return true;
        // The first ">" at or after the tag, found once and reused by the tags before it.
        if (nextClose_ != std::string_view::npos && nextClose_ <= at) nextClose_ = text_.find('>', at);
        const bool selfClosing = nextClose_ != std::string_view::npos && text_[nextClose_ - 1] == '/';
        return selfClosing || ++depth_ <= maxNesting_;
    }

    std::string_view text_;
    const int maxNesting_;
    int depth_ = 0;
    std::size_t skipTo_ = 0;  // the end of the comment, CDATA section or declaration being passed
    std::size_t nextClose_ = 0;
    std::size_t elementStarts_ = 0;
    std::size_t containerOpenings_ = 0;
    std::size_t keyElements_ = 0;
    bool holdsZero_ = false;
};

}  // namespace

std::size_t costAllowance(std::size_t inputBytes) {
    using namespace read_limits;
    if (inputBytes > kPropertyListMaxCost / kBinaryPropertyListCostPerByte) return kPropertyListMaxCost;
    return std::max(kPropertyListBaseCost, inputBytes * kBinaryPropertyListCostPerByte);
}

GuardResult checkBinary(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    auto table = BinaryObjectTable::read(bytes);
    if (!table) return {GuardVerdict::malformed};
    return ReachableObjects(*table, maxNesting, std::min(maxCost, costAllowance(bytes.size()))).walk();
}

GuardResult checkXml(const std::string& bytes, int maxNesting, std::size_t maxCost) {
    XmlMarkup markup(bytes, maxNesting);
    if (!markup.read()) return {GuardVerdict::malformed};
    // Every element a node, and every byte of the markup a byte of text held twice at most.
    const std::size_t nodes = markup.elementStarts();
    if (nodes > maxCost / kDecodedNodeCost) return {GuardVerdict::overBudget};
    const std::size_t cost = nodes * kDecodedNodeCost;
    if (bytes.size() > (maxCost - cost) / kDecodedCostPerTextByte) return {GuardVerdict::overBudget};
    GuardResult result = markup.facts();
    result.verdict = GuardVerdict::accepted;
    result.cost = cost + kDecodedCostPerTextByte * bytes.size();
    return result;
}

}  // namespace klarvesta::plist
