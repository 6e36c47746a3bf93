#pragma once
// The image entry record: one image of the icon to be written.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "imaging/png_image.h"
#include "imaging/shared_bytes.h"

namespace kestrova {

/// Transparency modes, the values of TDataStruct::TransMode.
enum TransparencyMode : int16_t {
    tmCorner = 0,    // the colour of the corner pixel named by Corner is transparent
    tmColor = 1,     // TransColor is transparent
    tmMask = 2,      // Mask is the transparency mask
    tmAlpha = 3,     // Mask gives the alpha channel
    tmOriginal = 4,  // the image is used unchanged
};

inline constexpr uint8_t kBitmapEntry = 0;
inline constexpr uint8_t kPngEntry = 1;

struct TDataStruct {
    std::string FileName;  // source path exactly as the list line gave it (UTF-8)
    uint8_t DataType = kBitmapEntry;
    kestrova::Bitmap Bitmap;       // colour image of a bitmap entry
    kestrova::PngImage Png;        // header of a PNG entry's image
    SharedBytes PngData;           // the PNG bytes, unchanged
    kestrova::Bitmap Mask;         // mask image of a bitmap entry; width 0 when there is none
    int16_t TransMode = tmCorner;  // any 16-bit value a list line produced
    int16_t Corner = 0;            // 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right
    Colour TransColor = kTeal;
    int64_t MaskSize = 0;  // AND-mask byte count inside an icon file
    uint16_t Width = 0;    // PNG entries: size from the PNG header
    uint16_t Height = 0;
    uint8_t ColorBits = 0;  // PNG entries: colour depth the icon directory declares
    // Images of icon and cursor files: their number in the file, from 1; else 0. It names the
    // image in messages, and the icon writer keeps such an image as it was read (tmMask).
    uint16_t ImageNumber = 0;
    // Images the program made itself (a size made from a master): their pixels and mask are
    // final, and the icon writer keeps them as they are held (tmMask), as it keeps an icon file's.
    bool Made = false;
};

/// Whether the icon writer keeps the image of a tmMask entry exactly as it is held: the images of
/// icon and cursor files (so that an icon compiled again looks as it did) and the images the
/// program made itself.
inline bool keptAsHeld(const TDataStruct& entry) {
    return entry.ImageNumber != 0 || entry.Made;
}

/// True for 24 bits, or 32 bits without colour masks: the layouts that take an alpha mask.
bool takesAlphaMask(const kestrova::Bitmap& bitmap);

}  // namespace kestrova
