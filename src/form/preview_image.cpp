/*
 * Turns an entry into the opaque pixels that a view draws. previewImage chooses the path by the
 * entry's type: PNG bytes are decoded at the preview's size and blended over the panel colour,
 * while a bitmap is sampled directly and the panel colour plays no part. Both paths pack their
 * pixels through opaque().
 */
#include "form/preview_image.h"

#include <span>

#include "imaging/png_image.h"

namespace kestrova {
namespace {

constexpr uint32_t opaque(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

PreviewImage bitmapPreview(const Bitmap& bitmap, int width, int height) {
    if (bitmap.empty() || bitmap.height() <= 0) {
        return {};
    }
    PreviewImage image{width, height, {}};
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps the row inside the bitmap: for 300 rows shown in 128, y = 127 gives
        // 38100 / 128 = 297. The 64-bit product cannot overflow.
        const auto sy = static_cast<int32_t>(int64_t{y} * bitmap.height() / height);
        uint32_t* line = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const auto sx = static_cast<int32_t>(int64_t{x} * bitmap.width() / width);
            const Colour c = bitmap.pixelColour(sx, sy);
            line[x] = opaque(redOf(c), greenOf(c), blueOf(c));
        }
    }
    return image;
}

uint8_t over(uint8_t value, uint8_t back, uint8_t alpha) {
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 gives 38427 / 255 = 150.
    // Alpha 0 yields exactly the back colour, 255 exactly the value.
    return static_cast<uint8_t>((value * alpha + back * (255 - alpha) + 127) / 255);
}

PreviewImage pngPreview(std::span<const uint8_t> png, int width, int height, Colour panel) {
    const RgbaImage decoded =
        PngImage::decodePreview(png, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    PreviewImage image{static_cast<int>(decoded.width), static_cast<int>(decoded.height), {}};
    const size_t count = size_t{decoded.width} * decoded.height;
    image.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgba = &decoded.pixels[i * 4];
        image.pixels[i] =
            opaque(over(rgba[0], redOf(panel), rgba[3]), over(rgba[1], greenOf(panel), rgba[3]),
                   over(rgba[2], blueOf(panel), rgba[3]));
    }
    return image;
}

}  // namespace

PreviewImage previewImage(const TDataStruct& entry, Colour panel, int size) {
    if (entry.DataType == kPngEntry) {
        return pngPreview(entry.PngData.span(), size, size, panel);
    }
    return bitmapPreview(entry.Bitmap, size, size);
}

}  // namespace kestrova
