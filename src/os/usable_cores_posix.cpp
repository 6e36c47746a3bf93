#include <sched.h>

#include <thread>

#include "os/usable_cores.h"

namespace kestrova {

size_t usableCores() {
    // The affinity mask, not the machine's count: a process pinned to two cores gains nothing
    // from a third thread.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return static_cast<size_t>(count);
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace kestrova
