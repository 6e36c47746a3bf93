#pragma once
// Little-endian fields of the files that tests build and read back by hand.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrova::test {

inline void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value));
    put16(out, static_cast<uint16_t>(value >> 16));
}

inline uint16_t u16At(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline uint32_t u32At(std::span<const uint8_t> bytes, size_t offset) {
    return u16At(bytes, offset) | uint32_t{u16At(bytes, offset + 2)} << 16;
}

}  // namespace kestrova::test
