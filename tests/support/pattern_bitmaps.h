#pragma once
// Bitmaps for the window's tests whose pixels tell where they came from.

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bitmap_ops.h"

namespace kestrova::test {

/// A bitmap whose pixel values follow (x, y) so that moved or cut pixels show; indexed depths get
/// a palette of distinct colours.
inline Bitmap patternBitmap(int32_t width, int32_t height, int bits) {
    Bitmap bitmap(width, height, bits);
    if (bits <= 8) {
        std::vector<Colour> palette;
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            palette.push_back(rgb(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11),
                                  static_cast<uint8_t>(255 - i)));
        }
        bitmap.setPalette(palette);
    }
    const uint32_t valueMask = bits >= 32 ? 0x00FFFFFFu : (1u << bits) - 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = static_cast<uint32_t>(x * 7 + y * 131) * 0x010305u;
            bitmap.setPixelValue(x, y, value & valueMask);
        }
    }
    return bitmap;
}

/// A 1-bit black-and-white mask, white on the left half.
inline Bitmap halfMask(int32_t width, int32_t height) {
    Bitmap mask(width, height, 1);
    mask.setPalette({kBlack, kWhite});
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width / 2; ++x) {
            mask.setPixelValue(x, y, 1);
        }
    }
    return mask;
}

/// A bitmap holding `image` above `mask`, both W x W: a stacked image as the loader reads it.
inline Bitmap stackedBitmap(const Bitmap& image, const Bitmap& mask) {
    const int32_t w = image.width();
    Bitmap stacked(w, 2 * w, image.bitCount(), image.masks());
    stacked.setPalette(image.palette());
    copyRect(stacked, 0, 0, image, 0, 0, w, w);
    copyRect(stacked, 0, w, mask, 0, 0, w, w);
    return stacked;
}

}  // namespace kestrova::test
