#pragma once
// Conversions from the core's images and colours to Qt's, kept in one place.

#include <QColor>
#include <QImage>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "imaging/png_image.h"

namespace kestrova {

/// The bitmap stretched to width x height (nearest pixel, aspect ratio not kept), opaque: the
/// fourth byte of 32-bit pixels is not used as alpha. Samples only the pixels it shows, so a
/// large bitmap costs no full-size copy. An empty bitmap gives a null image.
QImage bitmapPreview(const Bitmap& bitmap, int width, int height);

/// A copy of decoded RGBA pixels (not premultiplied).
QImage toQImage(const RgbaImage& image);

/// The RGB colour a colour value stands for; system colours come from the fixed table.
QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);

}  // namespace kestrova
