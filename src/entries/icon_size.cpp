#include "entries/icon_size.h"

#include "imaging/bitmap.h"
#include "imaging/bmp_codec.h"

namespace kestrova {

size_t colourTableEntries(int bits) {
    return bits <= 8 ? size_t{1} << bits : 0;
}

uint64_t rowsBytes(int32_t width, int32_t height, int bits) {
    return uint64_t{stride(width, bits)} * static_cast<uint64_t>(height);
}

EntryImageSize bitmapImageSize(const TDataStruct& entry) {
    const Bitmap& bitmap = entry.Bitmap;
    const int bits = entry.TransMode == tmAlpha ? 32 : bitmap.bitCount();
    const bool masks = bits == 16 && bitmap.is565();
    const uint64_t bytes = kInfoHeaderSize + (masks ? 12 : 0) + 4 * colourTableEntries(bits) +
                           rowsBytes(bitmap.width(), bitmap.height(), bits) +
                           rowsBytes(bitmap.width(), bitmap.height(), 1);
    return EntryImageSize{bits, static_cast<uint32_t>(bytes)};
}

uint64_t iconBytesOf(const TDataStruct& entry) {
    const uint64_t data =
        entry.DataType == kPngEntry ? entry.PngData.byteCount() : bitmapImageSize(entry).bytes;
    return kIconDirEntrySize + data;
}

}  // namespace kestrova
