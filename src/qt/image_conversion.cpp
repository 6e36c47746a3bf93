/*
 * Converts preview pixels and colour values between the core's types and Qt's.
 */
#include "qt/image_conversion.h"

namespace kestrova {

QImage toQImage(const PreviewImage& image) {
    if (image.empty()) {
        return {};
    }
    // Borrows the preview's pixels, four bytes each without row padding: 16 pixels make a 64-byte
    // line.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                      image.height, static_cast<qsizetype>(image.width) * 4, QImage::Format_RGB32);
    // The deep copy lets the result outlive the preview.
    return view.copy();
}

QColor toQColor(Colour colour) {
    const Colour rgbValue = resolveColour(colour);
    return QColor(redOf(rgbValue), greenOf(rgbValue), blueOf(rgbValue));
}

// Alpha is dropped.
Colour fromQColor(const QColor& colour) {
    return rgb(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
}

}  // namespace kestrova
