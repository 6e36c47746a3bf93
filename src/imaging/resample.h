#pragma once
// Resizing RGBA images for the icon sizes that are made from one large image.
//
// The filter is Lanczos-3 (a windowed sinc three lobes wide), applied to each axis in turn over
// premultiplied colour, so that the colour of a transparent pixel never bleeds into its visible
// neighbours: no dark fringe where an image meets a transparent black background, no light one on
// transparent white. Only the filter's weights are computed in floating point, with the four basic
// operations alone (no sin from the C library, whose last bits differ between systems); they are
// then rounded to integers, and the pixels are filtered in integer arithmetic, so that every build
// of the program writes the same bytes.

#include <cstdint>

#include "imaging/png_image.h"

namespace kestrova {

/// `source` (at least 1 x 1, straight alpha) resized to `width` x `height` (each at least 1). A
/// pixel that comes out with alpha 0 is transparent black. Besides the result, the work holds a
/// row of the source and a band of filtered rows as tall as the filter reaches.
RgbaImage resampleRgba(const RgbaImage& source, uint32_t width, uint32_t height);

}  // namespace kestrova
