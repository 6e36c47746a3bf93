#pragma once
// The preview of an entry as both windows draw it: the entry's image stretched to the preview's
// square by the nearest pixel, its aspect ratio not kept. A bitmap entry's Bitmap is drawn opaque
// and without its mask; a PNG entry's image is laid over the panel behind the preview by its own
// transparency.

#include <cstdint>
#include <vector>

#include "entries/data_struct.h"
#include "form/window_layout.h"
#include "imaging/colour.h"

namespace kestrova {

struct PreviewImage {
    int width = 0;
    int height = 0;
    /// `width` x `height` pixels, top row first, each 0xFFRRGGBB (the layout of a 32-bit Windows
    /// DIB and of Qt's RGB32 image). None: the preview is empty.
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    bool operator==(const PreviewImage&) const = default;
};

/// The preview of `entry`, `size` pixels square, over a panel of colour `panel`. The fourth
/// byte of a 32-bit bitmap's pixels is not used as alpha. A bitmap entry samples only the pixels
/// it shows, and a PNG entry is decoded a few rows at a time, so a large image costs no full-size
/// copy. An empty bitmap gives an empty preview. Throws ImageFormatError when the PNG data cannot
/// be decoded.
PreviewImage previewImage(const TDataStruct& entry, Colour panel, int size = kPreviewSize);

}  // namespace kestrova
