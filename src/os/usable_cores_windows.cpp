#include <windows.h>

#include <bit>
#include <thread>

#include "os/usable_cores.h"

namespace kestrova {

size_t usableCores() {
    // The affinity mask, not the machine's count: a process pinned to two cores gains nothing
    // from a third thread.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<size_t>(std::popcount(static_cast<unsigned long long>(process)));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace kestrova
