#pragma once
// Operations on bitmaps that loading, composition and export need.

#include <cstdint>
#include <span>

#include "imaging/bitmap.h"
#include "imaging/colour.h"

namespace kestrova {

/// A 32-bit copy: every pixel keeps its colour, the 4th byte is 0.
Bitmap convertTo32(const Bitmap& source);

/// A 1-bit mask of that size with every bit 0, palette {black, white}: the masks below start
/// as this.
Bitmap clearMask(int32_t width, int32_t height);

/// A 1-bit mask of the same size, palette {black, white}: 1 where the pixel's colour equals
/// `key` (resolved), 0 elsewhere.
Bitmap reduceToMask(const Bitmap& source, Colour key);

/// A 1-bit version of a mask image of any depth, palette {black, white}: pixels of exactly white
/// colour 1, all others 0, as when a picture is turned monochrome against a white background;
/// a 1-bit mask comes back unchanged.
Bitmap maskToOneBit(const Bitmap& mask);

/// Copies the rectangle (sx, sy, w, h) of `source` to (dx, dy) of `target`, rows counted from
/// the top, clipped to both bitmaps. Pixels are copied as values when the layouts and palettes
/// agree, otherwise converted by colour (valueOfColour: indexed targets take the nearest palette
/// entry). Target and source are different bitmaps.
void copyRect(Bitmap& target, int32_t dx, int32_t dy, const Bitmap& source, int32_t sx, int32_t sy,
              int32_t w, int32_t h);

/// Index of the palette entry nearest to `colour` (squared RGB distance, lowest index on a tie);
/// 0 for an empty palette.
uint32_t nearestPaletteIndex(std::span<const Colour> palette, Colour colour);

/// The stored value that stands for `colour` (resolved) in the bitmap's layout: the nearest
/// palette index for indexed bitmaps, else each channel's top bits in its mask's field (the 4th
/// byte of a 32-bit value is 0). White is 0x7FFF at 5-5-5, 0xFFFF at 5-6-5, 0xFFFFFF at 24 and 32.
uint32_t valueOfColour(const Bitmap& bitmap, Colour colour);

/// Sets every pixel to the value of `colour` (resolved).
void fill(Bitmap& target, Colour colour);

}  // namespace kestrova
