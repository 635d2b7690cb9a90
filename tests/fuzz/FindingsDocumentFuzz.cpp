// The developer tool's reading of a findings document. Every number the reader accepts
// must be the number the document holds: a finding written back gives the same values.
#include <cstdlib>
#include <vector>

#include "FindingJson.h"
#include "FuzzFiles.h"

using namespace klarvesta;

namespace {

// The finding objects of a document in the order the reader takes them.
std::vector<const json::Json*> findingObjects(const json::Json& document) {
    std::vector<const json::Json*> objects;
    auto appendAll = [&](const json::Json& list) {
        for (const auto& item : list) objects.push_back(&item);
    };
    if (document.is_array()) appendAll(document);
    if (!document.is_object()) return objects;
    for (const char* part : {"system", "projects"}) {
        auto section = document.find(part);
        if (section != document.end()) appendAll(section->at("findings"));
    }
    return objects;
}

// The member `key` of `object`, or null when it has none.
template <typename J>
J member(const J& object, const char* key) {
    return object.is_object() && object.contains(key) ? object.at(key) : J();
}

void expectSameNumbers(const json::Json& read, const cli::OrderedJson& written) {
    auto same = [](const json::Json& a, const cli::OrderedJson& b) { return a.is_null() || a == json::Json(b); };
    auto pair = [&](const char* outer, const char* key) {
        return same(member(member(read, outer), key), member(member(written, outer), key));
    };
    bool ok = same(member(read, "size"), member(written, "size")) && pair("snapshot", "device") &&
              pair("snapshot", "inode") && pair("audioPlugin", "componentCount");
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::inputText(data, size);
    (void)cli::findingsFromDocumentText(text);
    auto document = json::parse(text);
    if (!document) return 0;
    auto items = cli::findingsFromDocument(*document);
    if (!items) return 0;
    auto objects = findingObjects(*document);
    if (objects.size() != items->size()) std::abort();
    for (std::size_t i = 0; i < items->size(); ++i) expectSameNumbers(*objects[i], cli::toJson((*items)[i]));
    return 0;
}
