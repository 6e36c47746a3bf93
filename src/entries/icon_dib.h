#pragma once
// The bitmap images inside icon and cursor files: a 40-byte info header whose height counts the
// XOR and AND rows together, colour masks or a colour table, the XOR rows and the AND rows. They
// are rebuilt into two complete BMP files, one for the colour image and one for the mask, so that
// the ordinary BMP decoder reads both.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

/// Byte count of the AND mask of an icon image taken as square: one bit per pixel, rows padded to
/// 4 bytes, and as many rows as the image is wide. `widthByte` is the width from the icon
/// directory, where 0 means 256.
uint32_t iconMaskBytes(uint8_t widthByte);

struct IconBmpFiles {
    std::vector<uint8_t> colour;  // the XOR image
    // The AND mask at 1 bit, its bits byte for byte (all clear for an image without AND rows). A
    // set bit (transparent) is black for images that take an alpha mask (24 bits, 32 without
    // colour masks), white for all others.
    std::vector<uint8_t> mask;
    uint32_t maskBytes = 0;  // the AND mask's byte count
};

/// Rebuilds the bitmap image `data` (the image's bytes as the icon directory delimits them) into
/// its colour BMP and mask BMP. When the info header's width and height (the XOR and AND rows
/// together, so twice the image's height) agree with `data`, they give the image's size, and the
/// AND mask is the last bytes of `data` when it holds them all, else absent. Otherwise the image
/// is taken as square, as wide as its header says, with the last iconMaskBytes(widthByte) bytes
/// as its AND mask. Throws ImageFormatError, with a reason that does not name the file, when
/// `data` does not hold the info header, the colour table, the XOR rows the header claims or the
/// AND mask, and for compressions other than none and bit fields.
IconBmpFiles rebuildIconBitmap(std::span<const uint8_t> data, uint8_t widthByte);

}  // namespace kestrova
