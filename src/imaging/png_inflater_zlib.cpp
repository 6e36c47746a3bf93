// The half of the inflaters for builds without ISA-L (Windows): zlib does everything.

#include "imaging/png_inflater.h"

#include <algorithm>

namespace kestrova {

Inflater* fastInflater(uint8_t*) {
    return nullptr;
}

uint32_t crc32Update(uint32_t previous, std::span<const uint8_t> bytes) {
    // zlib counts in unsigned int; pieces larger than that are taken in parts.
    while (!bytes.empty()) {
        const size_t part = std::min<size_t>(bytes.size(), 1u << 30);
        previous = static_cast<uint32_t>(crc32(previous, bytes.data(), static_cast<uInt>(part)));
        bytes = bytes.subspan(part);
    }
    return previous;
}

}  // namespace kestrova
