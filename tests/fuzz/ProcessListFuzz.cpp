// The Adobe check's reading of ps output, as a whole list and line by line.
#include "FuzzFiles.h"
#include "discovery/AdobeCacheScannerInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = klarvesta::fuzz::inputText(data, size);
    (void)klarvesta::adobe_cache::applicationNames(text);
    (void)klarvesta::adobe_cache::applicationName(text);
    return 0;
}
