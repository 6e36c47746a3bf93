#include "form/entry_export.h"

#include <algorithm>
#include <limits>

#include "imaging/bitmap_ops.h"
#include "base/error.h"

namespace kestrova {
namespace {

// The stored value of white in a bitmap's layout.
uint32_t whiteValue(const Bitmap& bitmap) {
    switch (bitmap.bitCount()) {
        case 1:
        case 4:
        case 8:
            return nearestPaletteIndex(bitmap.palette(), kWhite);
        case 16:
        case 32:
            if (const auto& masks = bitmap.masks()) {
                return masks->red | masks->green | masks->blue;
            }
            return bitmap.bitCount() == 16 ? 0x7FFFu : 0xFFFFFFu;  // 5-5-5 or B-G-R-x
        default:
            return 0xFFFFFFu;
    }
}

void fillWhite(Bitmap& bitmap) {
    if (bitmap.empty() || bitmap.height() == 0) {
        return;
    }
    const uint32_t white = whiteValue(bitmap);
    for (int32_t x = 0; x < bitmap.width(); ++x) {
        bitmap.setPixelValue(x, 0, white);
    }
    const auto first = bitmap.row(0);
    for (int32_t y = 1; y < bitmap.height(); ++y) {
        std::ranges::copy(first, bitmap.row(y).begin());
    }
}

}  // namespace

Bitmap stackedImage(const Bitmap& image, const Bitmap& mask) {
    const int32_t w = image.width();
    if (w > std::numeric_limits<int32_t>::max() / 2) {
        throw ImageFormatError("画像フォーマットが不正です");
    }
    Bitmap stacked(w, 2 * w, image.bitCount(), image.masks());
    stacked.setPalette(image.palette());
    fillWhite(stacked);
    copyRect(stacked, 0, 0, image, 0, 0, w, w);
    copyRect(stacked, 0, w, mask, 0, 0, w, w);
    return stacked;
}

}  // namespace kestrova
