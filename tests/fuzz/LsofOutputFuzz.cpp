// The running-tool check's reading of lsof output.
#include "FuzzFiles.h"
#include "discovery/RunningToolMonitorInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)klarvesta::running_tools::parseLsofOutput(klarvesta::fuzz::inputText(data, size));
    return 0;
}
