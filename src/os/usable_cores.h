#pragma once
// How many threads the machine can run at once for this process.

#include <cstddef>

namespace kestrova {

/// The cores the process may run on (those its affinity allows, as `taskset` sets it), at least 1.
size_t usableCores();

}  // namespace kestrova
