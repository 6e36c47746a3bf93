#include "ui/image_conversion.h"

namespace kestrova {

QImage bitmapPreview(const Bitmap& bitmap, int width, int height) {
    if (bitmap.empty() || bitmap.height() <= 0 || width <= 0 || height <= 0) {
        return {};
    }
    QImage preview(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto sy = static_cast<int32_t>(int64_t{y} * bitmap.height() / height);
        auto* line = reinterpret_cast<QRgb*>(preview.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto sx = static_cast<int32_t>(int64_t{x} * bitmap.width() / width);
            const Colour c = bitmap.pixelColour(sx, sy);
            line[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    return preview;
}

QImage toQImage(const RgbaImage& image) {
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
    return rgb(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
}

}  // namespace kestrova
