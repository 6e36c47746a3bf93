#include "app/heap_reserve.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrova {

#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)

namespace {

// Below this the pages faulted in one by one cost no more than making a block ready in advance.
constexpr uint64_t kWorthReserving = uint64_t{512} << 10;
// Decoded images take about as much memory as their files, composing the icon some more.
constexpr uint64_t kReservedPerSourceByte = 2;
// The most made ready in advance; beyond it memory comes as it is needed.
constexpr uint64_t kMostReserved = uint64_t{16} << 20;
// Allocations up to this size come from the heap, not from mappings of their own, so that they
// use the memory made ready and return it for the next allocation when freed.
constexpr int kLargestHeapAllocation = 32 << 20;
constexpr int kNeverTrim = 1 << 30;

}  // namespace

void reserveHeapForShortRun(uint64_t sourceBytes) {
    if (sourceBytes < kWorthReserving) {
        return;
    }
    mallopt(M_MMAP_THRESHOLD, kLargestHeapAllocation);
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
    const size_t size =
        static_cast<size_t>(std::min(sourceBytes * kReservedPerSourceByte, kMostReserved));
    void* block = std::malloc(size);
    if (block == nullptr) {
        return;
    }
    // Linux 5.14 and later fill the block's page tables in one call; older kernels refuse the
    // advice, and the pages come one by one as before.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
    // Freed, the block stays the heap's, ready for the allocations of the run.
    std::free(block);
}

#else

void reserveHeapForShortRun(uint64_t) {}

#endif

}  // namespace kestrova
