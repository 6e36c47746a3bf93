/*
 * Stacks an image's square above its mask's in one bitmap, the arrangement bitmapRecord splits.
 */
#include "form/entry_export.h"

#include <limits>

#include "base/error.h"
#include "imaging/bitmap_ops.h"

namespace kestrova {

// The result takes the image's bit depth, masks and palette.
Bitmap stackedImage(const Bitmap& image, const Bitmap& mask) {
    const int32_t w = image.width();
    // Keeps 2 * w within int32_t; 1073741823 is the widest accepted.
    if (w > std::numeric_limits<int32_t>::max() / 2) {
        throw ImageFormatError("画像フォーマットが不正です");
    }
    Bitmap stacked(w, 2 * w, image.bitCount(), image.masks());
    stacked.setPalette(image.palette());
    fill(stacked, kWhite);
    copyRect(stacked, 0, 0, image, 0, 0, w, w);
    copyRect(stacked, 0, w, mask, 0, 0, w, w);
    return stacked;
}

}  // namespace kestrova
