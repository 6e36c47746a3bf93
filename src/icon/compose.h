#pragma once
// Composition of one bitmap entry's icon image: the XOR image and the AND mask.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "entries/data_struct.h"
#include "entries/icon_size.h"
#include "imaging/bitmap.h"

namespace kestrova {

/// Sets MaskSize, converts a 24-bit tmAlpha bitmap to 32 bits in place, and returns the written
/// depth and the image data's length. Throws ImageFormatError "画像フォーマットが不正です" for
/// a layout that cannot be written.
EntryImageSize MeasureEntryImage(TDataStruct& entry);

/// The work image that lives for one write: the AND mask that composing makes.
struct WorkImages {
    Bitmap mask;
};

/// Takes the pieces of an entry's image data in order.
using ImageDataWriter = std::function<void(std::span<const uint8_t>)>;

/// Composes the entry's image and passes its image data to `write`: the header and table, then
/// the XOR rows and the AND rows as they are held, so that the caller need not gather a copy of
/// the image. `progress` runs once, before any byte is written. Besides the entry's images,
/// composing holds a 1-bit mask and one row: the rows whose transparent pixels are cleared
/// (tmCorner, tmColor, and tmMask but for an icon file's own image) or that get alpha (tmAlpha,
/// and 32-bit images without alpha) are made as they are written.
void ComposeEntryImage(TDataStruct& entry, WorkImages& work, const ImageDataWriter& write,
                       const std::function<void()>& progress);
/// The same, appending the image data to `out`.
void ComposeEntryImage(TDataStruct& entry, WorkImages& work, std::vector<uint8_t>& out,
                       const std::function<void()>& progress);

}  // namespace kestrova
