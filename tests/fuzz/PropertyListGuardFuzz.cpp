// The checks in front of libplist on their own, in both formats and with small limits, so
// that the limits themselves are reached often.
#include "FuzzFiles.h"
#include "platform/PropertyListGuard.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = fuzz::inputText(data, size);
    plist::checkBinary(input, 8, 4096);
    plist::checkXml(input, 8, 4096);
    return 0;
}
