#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "os/page_advice.h"

namespace kestrova {

namespace {

// A huge page of x86-64 and of most 64-bit ARM systems; below it the advice could not apply.
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

void adviseLargePages(std::span<uint8_t> buffer) noexcept {
#ifdef MADV_HUGEPAGE
    if (buffer.size() < kHugePage) {
        return;
    }
    // The advice is given for whole pages: those lying inside the buffer. The heap's header in
    // front of a block shares a page with it.
    const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(buffer.data());
    const uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const uintptr_t end = (start + buffer.size()) / pageSize * pageSize;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)buffer;
#endif
}

}  // namespace kestrova
