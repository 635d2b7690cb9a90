/*
 * Reads the start-up volume's total and available bytes, giving zero for both when the capacity
 * cannot be read.
 */
#include "model/DiskSpaceInfo.h"

#include "platform/Volume.h"

namespace klarvesta {

DiskSpaceInfo DiskSpaceInfo::current() {
    auto capacity = platform::startupVolumeCapacity();
    if (!capacity) return {};
    return {capacity->totalBytes, capacity->availableBytes};
}

}  // namespace klarvesta
