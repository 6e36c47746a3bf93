#pragma once
// What the PNG format itself fixes, for every part of the program that reads PNG streams.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace kestrova {

inline constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

/// Whether `bytes` begin with the PNG signature: how a PNG stream is told from other data.
inline bool startsWithPngSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

/// Adam7 interlacing: where each of the seven passes starts and how far apart its pixels lie.
struct Adam7Pass {
    uint32_t x0, y0, dx, dy;
};
inline constexpr std::array<Adam7Pass, 7> kAdam7{{{0, 0, 8, 8},
                                                  {4, 0, 8, 8},
                                                  {0, 4, 4, 8},
                                                  {2, 0, 4, 4},
                                                  {0, 2, 2, 4},
                                                  {1, 0, 2, 2},
                                                  {0, 1, 1, 2}}};

}  // namespace kestrova
