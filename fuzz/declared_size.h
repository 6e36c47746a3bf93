#pragma once
// Bitmaps that fuzz campaigns pass over. The BMP decoder accepts any image whose pixel buffer
// stays within kMaxBitmapBytes (256 MiB) and leaves the rows a file lacks at 0, so a 54-byte file
// may rightly make it allocate and clear 256 MiB. Such inputs are correct but slow, and the
// mutator produces them all the time; campaigns skip them to spend their time on parsing. The
// limit itself is tested in the unit tests, and inputs of any declared size still run through
// the replay build, which skips nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace kestrova::fuzz {

#ifdef KESTROVA_FUZZ_CAMPAIGN
inline constexpr bool kCampaign = true;
#else
inline constexpr bool kCampaign = false;
#endif

// 2^16 pixels: 256 KiB at 32 bits, also once composition widens an image to 32 bits. Large
// enough for every row and run layout (a row of 65536 pixels), small enough to keep a campaign
// at thousands of inputs a second.
inline constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 16;

/// True when `file` looks like a BMP file whose header declares more than kMaxFuzzPixels pixels.
/// Reads the header fields at their fixed places, without any of the decoder's checks.
inline bool declaresLargeBitmap(std::span<const uint8_t> file) {
    const auto u16At = [&](size_t at) { return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8; };
    const auto i32At = [&](size_t at) {
        return static_cast<int32_t>(u16At(at) | u16At(at + 2) << 16);
    };
    // File header (14 bytes), then the header size and, in a 12-byte core header, 16-bit sizes.
    if (file.size() < 22) {
        return false;
    }
    if (i32At(14) == 12) {
        return uint64_t{u16At(18)} * u16At(20) > kMaxFuzzPixels;
    }
    if (file.size() < 26) {
        return false;
    }
    const uint64_t width = static_cast<uint64_t>(std::llabs(int64_t{i32At(18)}));
    const uint64_t height = static_cast<uint64_t>(std::llabs(int64_t{i32At(22)}));
    return width * height > kMaxFuzzPixels;
}

/// True when this is a campaign and `file` declares a bitmap too large for it.
inline bool skipsLargeBitmap(std::span<const uint8_t> file) {
    return kCampaign && declaresLargeBitmap(file);
}

}  // namespace kestrova::fuzz
