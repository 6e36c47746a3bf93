#pragma once
// BMP files: decoding (file header "BM", core or info header of 40 bytes or more, colour table,
// uncompressed, RLE8, RLE4 or bit-field rows) and serialisation (14-byte file header, 40-byte
// info header, colour masks or colour table, rows).
//
// Decoded RLE8 and RLE4 bitmaps are plain 8-bit and 4-bit indexed bitmaps.
//
// Decoding reads the pixel rows from the file header's pixel offset when it lies at or after the
// end of the colour table and the rows fit behind it, otherwise from right after the colour
// table; a core (OS/2) header's colour table reaches up to such an offset, at most 2^bits
// entries. The total length is not used. It reads at most the bytes the image needs and no more
// than the input holds: rows or runs missing at the end of the input leave their pixels 0, and
// RLE runs, literals and deltas reaching past the right edge or the top are clipped; RLE data past
// 4 bytes a pixel and 4 a row is not read. Colour masks
// (compression 3, or 6) that restate a plain layout (B-G-R bytes at 32 bits, 5-5-5 at 16, an
// alpha mask over the spare bits or none) give that plain layout; other masks are kept as
// declared, so later steps can refuse layouts they cannot write. Bits after a row's last pixel
// and the padding are cleared. Refused with ImageFormatError: no "BM", planes other than 1, a
// header size other than 12 and below 40, a bit count other than 1, 4, 8, 16, 24 and 32, a
// compression the depth does not allow, width 0 or less, height 0 or -2^31, top-down RLE, more
// colours used than 2^bits at indexed depths, plain colour masks with an alpha mask over other
// bits, a header or colour table cut short, and images checkImageSize refuses.

#include <cstdint>
#include <functional>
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

/// Gives up to `length` bytes of a file from `offset` on, fewer only where the file ends; the
/// bytes stay valid until the next call.
using BmpReadAt = std::function<std::span<const uint8_t>(uint64_t offset, size_t length)>;

/// The same for a file of `fileSize` bytes read piece by piece: its first 70 bytes, the colour
/// table of an indexed image (at most 1 KiB; a deeper image's table is passed over unread), and
/// of the rows only what the image can use: its pixel buffer's length uncompressed, 4 bytes a
/// pixel and 4 a row for RLE. However large the file, reading costs what its image costs.
Bitmap decodeBmp(uint64_t fileSize, const BmpReadAt& readAt);

/// The BMP file of a bitmap: bitmaps with colour masks (5-6-5, other 16-bit masks, 32-bit
/// masks) with compression 3 and their masks, all others with compression 0, indexed bitmaps
/// with a colour table of 2^bits entries (the palette, padded with black), colours used 2^bits
/// for indexed depths and 0 otherwise. decodeBmp gives the bitmap back, its palette padded to
/// 2^bits. A bitmap without pixels (width or height 0) gives zero bytes, which decode as the
/// empty bitmap.
std::vector<uint8_t> serialiseBmp(const Bitmap& bitmap);

}  // namespace kestrova
