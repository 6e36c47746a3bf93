#pragma once
// Conversions from the core's images and colours to Qt's, kept in one place.

#include <QColor>
#include <QImage>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "imaging/png_image.h"

namespace kestrova {

/// The bitmap's preview (form/preview_pixels.h) as an image; an empty bitmap gives a null image.
QImage bitmapPreview(const Bitmap& bitmap, int width, int height);

/// A copy of decoded RGBA pixels (not premultiplied).
QImage toQImage(const RgbaImage& image);

/// The RGB colour a colour value stands for; system colours come from the fixed table.
QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);

}  // namespace kestrova
