#pragma once
// Writing PNG files: images that the program makes itself (an icon's bitmap image taken out as a
// file of its own) through libspng's encoder.

#include <cstdint>
#include <vector>

#include "imaging/png_image.h"

namespace kestrova {

/// The PNG stream of `image` (at least 1 x 1): 8-bit RGBA, not interlaced, with only the IHDR,
/// IDAT and IEND chunks and fixed compression settings, so that the same pixels always give the
/// same bytes.
std::vector<uint8_t> encodePng(const RgbaImage& image);

}  // namespace kestrova
