/*
 * Turns an RGBA image into one icon entry, either an encoded PNG or a 32-bit bitmap whose 1-bit
 * mask is derived from the alpha.
 */
#include "icon/generated_entry.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/bitmap_ops.h"
#include "imaging/png_encode.h"

namespace kestrova {

TDataStruct generatedEntry(const RgbaImage& image, const std::string& fileName, int pngFrom) {
    TDataStruct entry;
    entry.FileName = fileName;
    const auto width = static_cast<int32_t>(image.width);
    const auto height = static_cast<int32_t>(image.height);
    // The longer side decides: with pngFrom 256, a 256 x 256 image becomes PNG and a 255 x 255 one
    // a bitmap.
    if (std::max(width, height) >= pngFrom) {
        std::vector<uint8_t> png = encodePng(image);
        entry.DataType = kPngEntry;
        entry.TransMode = tmOriginal;
        entry.Png = PngImage::validate(png);
        entry.Width = static_cast<uint16_t>(width);
        entry.Height = static_cast<uint16_t>(height);
        entry.ColorBits = 32;
        // Moved only now, because validate above still needs the bytes.
        entry.PngData = std::move(png);
        return entry;
    }
    entry.DataType = kBitmapEntry;
    entry.TransMode = tmMask;
    entry.Made = true;
    entry.Bitmap = Bitmap(width, height, 32);
    entry.Mask = clearMask(width, height);
    // Source pixels are 4 bytes each with no padding between rows, so one pointer runs through the
    // whole image.
    const uint8_t* pixel = image.pixels.data();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x, pixel += 4) {
            // A 32-bit pixel holds blue, green, red and alpha, in that order.
            entry.Bitmap.setPixelValue(x, y,
                                       uint32_t{pixel[2]} | uint32_t{pixel[1]} << 8 |
                                           uint32_t{pixel[0]} << 16 | uint32_t{pixel[3]} << 24);
            // Alpha 127 sets the bit, 128 leaves it 0; the pixel's colour and alpha stay stored
            // either way.
            if (pixel[3] < kMaskAlphaThreshold) {
                entry.Mask.setPixelValue(x, y, 1);
            }
        }
    }
    return entry;
}

}  // namespace kestrova
