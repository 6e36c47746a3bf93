/*
 * Converts pixels and colours between the core's types and Qt's; both image functions wrap the
 * source buffer in a QImage without copying it, then return a deep copy.
 */
#include "ui/image_conversion.h"

#include "form/preview_pixels.h"

namespace kestrova {

QImage bitmapPreview(const Bitmap& bitmap, int width, int height) {
    const std::vector<uint32_t> pixels = previewPixels(bitmap, width, height);
    if (pixels.empty()) {
        return {};
    }
    // The view only borrows `pixels`, which is freed on return, so the copy must be made first.
    const QImage view(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                      static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    return view.copy();
}

QImage toQImage(const RgbaImage& image) {
    // RGBA8888 is defined by byte order in memory, whereas RGB32 is read as whole 32-bit values.
    const QImage view(image.pixels.data(), static_cast<int>(image.width),
                      static_cast<int>(image.height), static_cast<qsizetype>(image.width) * 4,
                      QImage::Format_RGBA8888);
    return view.copy();
}

QColor toQColor(Colour colour) {
    const Colour rgbValue = resolveColour(colour);
    return QColor(redOf(rgbValue), greenOf(rgbValue), blueOf(rgbValue));
}

Colour fromQColor(const QColor& colour) {
    // Alpha is dropped.
    return rgb(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
}

}  // namespace kestrova
