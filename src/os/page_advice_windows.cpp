#include "os/page_advice.h"

namespace kestrova {

// Large pages on Windows need a privilege that users do not hold; the system's pages are used.
void adviseLargePages(std::span<uint8_t>) noexcept {}

}  // namespace kestrova
