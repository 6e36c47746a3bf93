#pragma once
// What an icon file can hold, and what each entry takes of it. The header counts the images in a
// 16-bit field and the directory places each image's data with a 32-bit offset, so an icon holds
// at most 65535 images and 4 GiB: a list beyond them would give a file whose directory points at
// the wrong data. Loading checks both as each entry is appended, and the writer again for the
// entries as they stand when the icon is written.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "entries/data_struct.h"

namespace kestrova {

inline constexpr size_t kIconHeaderSize = 6;
inline constexpr size_t kIconDirEntrySize = 16;
inline constexpr size_t kMaxIconImages = std::numeric_limits<uint16_t>::max();
inline constexpr uint64_t kMaxIconFileSize = std::numeric_limits<uint32_t>::max();

/// The reasons given for an icon beyond those limits.
inline constexpr const char* kTooManyImages = "アイコンに入れられる画像は 65535 個までです";
inline constexpr const char* kIconTooLarge = "アイコンファイルが 4 GB を超えます";

struct EntryImageSize {
    int bitCount = 0;    // bits per pixel of the XOR image as written
    uint32_t bytes = 0;  // length of the image data
};

/// Entries of a colour table of `bits` bits per pixel: 2^bits up to 8 bits, none above.
size_t colourTableEntries(int bits);
/// Length of `height` rows of `width` pixels at `bits` bits, each row padded to 32 bits.
uint64_t rowsBytes(int32_t width, int32_t height, int bits);

/// A bitmap entry's image in an icon with its settings as they stand: 32 bits a pixel in
/// tmAlpha, its own depth otherwise; the info header, the 5-6-5 colour masks or the colour
/// table, the XOR rows and the 1-bit AND rows. Within 32 bits: the pixel limit keeps even a
/// 32-bit copy of any bitmap at kMaxBitmapBytes.
EntryImageSize bitmapImageSize(const TDataStruct& entry);

/// The bytes that an entry adds to an icon with its settings as they stand: its directory entry
/// and its image data (a PNG entry's bytes, a bitmap entry's as bitmapImageSize gives them).
uint64_t iconBytesOf(const TDataStruct& entry);

}  // namespace kestrova
