// The property-list reader on binary input (the corpus is binary; the reader itself tells the
// formats apart). A decoded value is written back and read again, as the settings do.
#include "FuzzFiles.h"
#include "platform/PropertyList.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = plist::parse(fuzz::inputText(data, size));
    if (value) plist::parse(plist::serialize(*value, plist::Format::binary));
    return 0;
}
