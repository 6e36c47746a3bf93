#pragma once
// Memory for a short run, asked of the system in one call.

#include <cstdint>

namespace kestrova {

/// Prepares the heap of a process that ends soon after loading sources whose content takes about
/// `sourceBytes` in memory: where the system allows it, memory for them is made ready in one
/// call, and memory freed during the run stays with the process for the next allocation. Fresh
/// memory otherwise comes a page at a time, each page a fault, which on virtual machines costs
/// microseconds. Does nothing for small runs, and nothing elsewhere than Linux with glibc.
void reserveHeapForShortRun(uint64_t sourceBytes);

}  // namespace kestrova
