#pragma once
// Composition of one bitmap entry's icon image: the XOR image and the AND mask.

#include <cstdint>
#include <functional>
#include <vector>

#include "entries/data_struct.h"
#include "imaging/bitmap.h"

namespace kestrova {

struct EntryImageSize {
    int bitCount = 0;   // bits per pixel of the XOR image as written
    uint32_t bytes = 0;  // length of the image data
};

/// Sets MaskSize, converts a 24-bit tmAlpha bitmap to 32 bits in place, and returns the written
/// depth and the image data's length. Throws ImageFormatError "画像フォーマットが不正です" for
/// a layout that cannot be written.
EntryImageSize MeasureEntryImage(TDataStruct& entry);

/// The two work images that live for one write.
struct WorkImages {
    Bitmap mask;
    Bitmap composition;
};

/// Composes the entry's image and appends its image data to `out`; `progress` runs once, after
/// the XOR image is complete and before any byte is appended.
void ComposeEntryImage(TDataStruct& entry, WorkImages& work, std::vector<uint8_t>& out,
                       const std::function<void()>& progress);

}  // namespace kestrova
