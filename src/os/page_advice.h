#pragma once
// How the system should back a large buffer that is about to be filled.

#include <cstdint>
#include <span>

namespace kestrova {

/// Asks the system to back `buffer` with huge pages where it offers them, so that a large image
/// takes one page fault per 2 MiB instead of one per 4 KiB: on a virtual machine a page fault
/// costs more than clearing its page. Only advice, never an error; small buffers are left alone.
void adviseLargePages(std::span<uint8_t> buffer) noexcept;

}  // namespace kestrova
