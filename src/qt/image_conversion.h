#pragma once
// Conversions from the core's images and colours to Qt's, kept in one place.

#include <QColor>
#include <QImage>

#include "form/preview_image.h"
#include "imaging/colour.h"

namespace kestrova {

/// A copy of the preview's pixels; an empty preview gives a null image.
QImage toQImage(const PreviewImage& image);

/// The RGB colour a colour value stands for; system colours come from the fixed table.
QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);

}  // namespace kestrova
