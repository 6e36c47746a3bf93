#pragma once
// BMP files: decoding (file header "BM", core or info header of 40 bytes or more, colour table,
// uncompressed, RLE8, RLE4 or bit-field rows) and serialisation (14-byte file header, 40-byte
// info header, colour masks or colour table, rows).
//
// Decoded RLE8 and RLE4 bitmaps are plain 8-bit and 4-bit indexed bitmaps.

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bitmap.h"

namespace kestrova {

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kInfoHeaderSize = 40;
inline constexpr size_t kCoreHeaderSize = 12;

/// Decodes a BMP file. Zero-length input gives an empty bitmap (width 0). Throws
/// ImageFormatError for input that is not a usable BMP.
Bitmap decodeBmp(std::span<const uint8_t> file);

/// The BMP file of a bitmap: 5-6-5 bitmaps with compression 3 and their masks, other 16-bit
/// bitmaps with compression 0, indexed bitmaps with a colour table of 2^bits entries (the
/// palette, padded with black), colours used 2^bits for indexed depths and 0 otherwise.
std::vector<uint8_t> serialiseBmp(const Bitmap& bitmap);

}  // namespace kestrova
