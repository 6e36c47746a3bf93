#pragma once
// The preview of a bitmap entry as both windows draw it: the bitmap stretched to the preview's
// square by the nearest pixel, opaque.

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace kestrova {

/// `width` x `height` pixels, top row first, each 0xFFRRGGBB (the layout of a 32-bit Windows DIB
/// and of Qt's RGB32 image). The aspect ratio is not kept and the fourth byte of 32-bit pixels is
/// not used as alpha. Samples only the pixels it shows, so a large bitmap costs no full-size copy.
/// An empty bitmap gives no pixels.
std::vector<uint32_t> previewPixels(const Bitmap& bitmap, int width, int height);

}  // namespace kestrova
