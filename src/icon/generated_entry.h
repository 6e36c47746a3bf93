#pragma once
// How an image made from a larger one is stored in the icon.
//
// Large images go in as PNG, which Windows reads from 256 x 256 on and which keeps them small.
// Smaller ones go in as 32-bit bitmaps, the form every reader of icons understands: colour and
// alpha in the XOR image, and an AND mask for the readers and the drawing paths of Windows that
// know no alpha (old readers, monochrome and cursor drawing). A pixel's AND bit is set where its
// alpha is below half: the mask is then the 1-bit outline nearest to the image's own, and every
// pixel that the mask leaves out is at least half transparent.

#include <cstdint>
#include <string>

#include "entries/data_struct.h"
#include "imaging/png_image.h"

namespace kestrova {

/// Made images of this side and more are stored as PNG unless the command line says otherwise.
inline constexpr int kDefaultPngFrom = 256;
/// Pixels whose alpha is below this get AND bit 1 (transparent) in a bitmap image.
inline constexpr uint8_t kMaskAlphaThreshold = 128;

/// The entry that stores `image` (straight alpha, square, at least 1 x 1): a PNG entry when its
/// side is `pngFrom` or more, else a 32-bit bitmap entry with an AND mask (tmMask, so that the
/// writer stores both as they are). `fileName` is the source it was made from, which the writer's
/// messages name.
TDataStruct generatedEntry(const RgbaImage& image, const std::string& fileName, int pngFrom);

}  // namespace kestrova
