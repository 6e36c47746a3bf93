#pragma once
// --extract: every image of an icon or cursor file as a PNG file of its own.

#include <string>

#include "batch/icon_contents.h"
#include "imaging/png_image.h"

namespace kestrova {

/// A bitmap image as readers show it: its colours, with its own alpha at 32 bits where any pixel
/// has some, and otherwise opaque where the AND mask is clear and transparent where it is set.
RgbaImage bitmapImageRgba(const TDataStruct& entry);

/// The file name of an image: the icon's name without its extension, the image's number with at
/// least two digits (as many as the largest number needs), its size and bits per pixel, so that
/// the files sort in directory order: "app_01_16x16_32bpp.png".
std::string extractedName(const std::string& iconStem, const IconImageFacts& image, int imageCount);

/// Writes the images of the file `icon` into the existing folder `folder`: PNG images as their
/// bytes, bitmap images encoded as PNG (bitmapImageRgba). Each file is written whole or not at
/// all. Throws, writing nothing, when the reader refuses any image or a file of one of the names
/// exists already.
void extractIcon(const std::string& icon, const std::string& folder);

}  // namespace kestrova
