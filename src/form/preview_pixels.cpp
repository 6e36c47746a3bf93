/*
 * Scales a bitmap to a requested size in one pass, picking one source pixel for each output pixel.
 */
#include "form/preview_pixels.h"

namespace kestrova {

std::vector<uint32_t> previewPixels(const Bitmap& bitmap, int width, int height) {
    if (bitmap.empty() || bitmap.height() <= 0 || width <= 0 || height <= 0) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The 64-bit product cannot overflow, and since y stays below height, sy stays below the
        // bitmap's height: 3 source rows shown in 5 give 0, 0, 1, 1, 2.
        const auto sy = static_cast<int32_t>(int64_t{y} * bitmap.height() / height);
        uint32_t* line = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const auto sx = static_cast<int32_t>(int64_t{x} * bitmap.width() / width);
            const Colour c = bitmap.pixelColour(sx, sy);
            line[x] =
                0xFF000000u | (uint32_t{redOf(c)} << 16) | (uint32_t{greenOf(c)} << 8) | blueOf(c);
        }
    }
    return pixels;
}

}  // namespace kestrova
