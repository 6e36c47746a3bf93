#pragma once
// What the export commands write for one entry: the proposed file name and the stacked image
// (an image square above its mask square, the layout the loader reads back with its mask).

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/bitmap.h"

namespace kestrova {

/// "Bitmap_%.2d.bmp" for a bitmap entry, "PNG_%.2d.png" for a PNG entry, from the entry's
/// position counted from 1: Bitmap_01.bmp, Bitmap_12.bmp, Bitmap_100.bmp.
std::string exportFileName(uint8_t dataType, size_t position);

/// A bitmap W wide and 2W high (W the image's width) in the image's pixel format with a copy of
/// its palette: the image's top-left W x W square above the mask's. Where a square reaches beyond
/// the image or the mask, the stacked image stays white.
Bitmap stackedImage(const Bitmap& image, const Bitmap& mask);

}  // namespace kestrova
