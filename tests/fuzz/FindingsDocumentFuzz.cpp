// The developer tool's reading of a findings document.
#include "FindingJson.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = klarvesta::json::parse(klarvesta::fuzz::inputText(data, size));
    if (document) klarvesta::cli::findingsFromDocument(*document);
    return 0;
}
