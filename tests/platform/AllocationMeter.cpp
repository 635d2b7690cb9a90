/*
 * Replaces the global operator new and delete so that each allocation through them adds its usable
 * block size to a shared in-use count and may raise a shared peak. Each delete subtracts the same
 * size. AllocationMeter snapshots the in-use count and reads the peak from these two atomics.
 */
#include "AllocationMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

// Counts the usable size malloc reports, not the size requested, so delete can subtract the same
// amount without knowing the request. The loop raises peak only while the new total exceeds it; a
// failed compare_exchange_weak reloads seen and retries.
void counted(void* block) {
    const std::size_t size = malloc_usable_size(block);
    const std::size_t now = inUse.fetch_add(size) + size;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    // A zero-size request still gets a distinct non-null block, as operator new requires.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    counted(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    inUse.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept { operator delete(block); }

namespace klarvesta::testing {

// Resets the peak to the current use, so peakGrowth counts only growth after construction. The
// counters are global, so meters alive at the same time share one peak.
AllocationMeter::AllocationMeter() : start_(inUse.load()) { peak.store(start_); }

std::size_t AllocationMeter::peakGrowth() const { return peak.load() - start_; }

}  // namespace klarvesta::testing
