#pragma once
// The stacked image that the export of an entry's image with its mask writes: an image square
// above its mask square, the layout the loader reads back with its mask.

#include "imaging/bitmap.h"

namespace kestrova {

/// A bitmap W wide and 2W high (W the image's width) in the image's pixel format with a copy of
/// its palette: the image's top-left W x W square above the mask's. Where a square reaches beyond
/// the image or the mask, the stacked image stays white.
Bitmap stackedImage(const Bitmap& image, const Bitmap& mask);

}  // namespace kestrova
