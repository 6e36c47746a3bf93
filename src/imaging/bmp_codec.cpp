#include "imaging/bmp_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/error.h"
#include "imaging/byte_reader.h"

namespace kestrova {

namespace {

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,  // red, green, blue and an alpha mask; the alpha mask is not colour
};

// Colour masks sit right after the first 40 bytes of the info header: inside a larger header
// (V2 to V5), after a 40-byte one.
constexpr size_t kMaskOffset = kBmpFileHeaderSize + kInfoHeaderSize;

struct InfoHeader {
    size_t size = 0;
    bool core = false;  // 12-byte header: 16-bit sizes, 3-byte colour table entries
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top row first
    uint16_t planes = 0;
    uint16_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t imageSize = 0;  // of RLE data: its length; 0 when the writer left it out
    uint32_t coloursUsed = 0;
};

[[noreturn]] void fail(const std::string& reason) {
    throw ImageFormatError("ビットマップ形式が不正です: " + reason);
}

std::string hex(uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

InfoHeader readInfoHeader(ByteReader& r) {
    InfoHeader h;
    h.size = r.u32le("情報ヘッダの大きさ");
    if (h.size == kCoreHeaderSize) {
        h.core = true;
        h.width = r.u16le("幅");
        h.height = r.u16le("高さ");
        h.planes = r.u16le("プレーン数");
        h.bits = r.u16le("ビット数");
        return h;
    }
    if (h.size < kInfoHeaderSize) {
        fail("情報ヘッダの大きさ " + std::to_string(h.size) + " バイトには対応していません");
    }
    h.width = r.i32le("幅");
    h.height = r.i32le("高さ");
    h.planes = r.u16le("プレーン数");
    h.bits = r.u16le("ビット数");
    h.compression = r.u32le("圧縮形式");
    h.imageSize = r.u32le("画像サイズと解像度");
    r.skip(8, "画像サイズと解像度");
    h.coloursUsed = r.u32le("使用色数");
    r.skip(4, "重要な色数");
    return h;
}

bool usesMasks(const InfoHeader& h) {
    return h.compression == kBitFields || h.compression == kAlphaBitFields;
}

// The alpha mask follows the colour masks where there is one: inside a header of 56 bytes or
// more (V3 to V5), or after a 40-byte one with compression 6.
bool hasAlphaMask(const InfoHeader& h) {
    return h.compression == kAlphaBitFields || h.size >= kInfoHeaderSize + 16;
}

// Masks that only restate a plain layout: B-G-R bytes at 32 bits, 5-5-5 at 16, with an alpha
// mask, if any, over exactly the bits that layout leaves over. Paint programs and Windows write
// their 32-bit files so; their pixel bytes are those of the plain layout, and it is kept as that.
// Plain colour masks with another alpha mask describe no layout an icon can hold.
std::optional<ColourMasks> declaredLayout(const InfoHeader& h, const ColourMasks& masks,
                                          uint32_t alpha) {
    const bool plain32 = h.bits == 32 && masks == kMasksBgr;
    const bool plain16 = h.bits == 16 && masks == kMasks555;
    if (!plain32 && !plain16) {
        return masks;
    }
    const uint32_t spareBits = plain32 ? 0xFF000000 : 0x8000;
    if (alpha != 0 && alpha != spareBits) {
        fail("アルファマスク " + hex(alpha) + " には対応していません");
    }
    return std::nullopt;
}

// Whether the pixel rows fit between `offset` and the end of the file: all rows of an
// uncompressed image; the RLE data's stated length, or at least one byte when it states none.
bool rowsFitAt(uint64_t offset, size_t fileSize, const InfoHeader& h) {
    if (offset > fileSize) {
        return false;
    }
    const uint64_t room = fileSize - offset;
    if (h.compression == kRle8 || h.compression == kRle4) {
        return h.imageSize != 0 ? h.imageSize <= room : room > 0;
    }
    const uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -h.height : h.height);
    return rows <= room / stride(h.width, h.bits);
}

void checkInfoHeader(const InfoHeader& h) {
    if (h.planes != 1) {
        fail("プレーン数が 1 ではありません (" + std::to_string(h.planes) + ")");
    }
    const int bits = h.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        fail("ビット数 " + std::to_string(bits) + " には対応していません");
    }
    const bool fits = h.compression == kRgb || (h.compression == kRle8 && bits == 8) ||
                      (h.compression == kRle4 && bits == 4) ||
                      (usesMasks(h) && (bits == 16 || bits == 32));
    if (!fits) {
        fail("圧縮形式 " + std::to_string(h.compression) + " はビット数 " + std::to_string(bits) +
             " では使えません");
    }
    if (h.width <= 0) {
        fail("幅 " + std::to_string(h.width) + " が不正です");
    }
    if (h.height == 0 || h.height == INT32_MIN) {
        fail("高さ " + std::to_string(h.height) + " が不正です");
    }
    // Refused from the header alone, before a colour table or a row is read.
    checkImageSize(h.width, h.height);
    if (h.height < 0 && (h.compression == kRle8 || h.compression == kRle4)) {
        fail("トップダウンのビットマップに RLE 圧縮は使えません");
    }
    // A longer table would push the pixel rows to a place no reader agrees on.
    if (bits <= 8 && h.coloursUsed > (1u << bits)) {
        fail("使用色数 " + std::to_string(h.coloursUsed) + " が " + std::to_string(bits) +
             " ビットの上限 " + std::to_string(1u << bits) + " を超えています");
    }
}

// Zeroes the bits after the last pixel and the padding, which a file may fill with anything.
void clearRowPadding(std::span<uint8_t> row, int32_t width, int bits) {
    const size_t usedBits = static_cast<size_t>(width) * static_cast<size_t>(bits);
    size_t usedBytes = usedBits / 8;
    if (const auto partial = static_cast<unsigned>(usedBits % 8); partial != 0) {
        row[usedBytes] &= static_cast<uint8_t>(0xFF00u >> partial);
        ++usedBytes;
    }
    std::fill(row.begin() + static_cast<ptrdiff_t>(usedBytes), row.end(), uint8_t{0});
}

// Uncompressed rows: as many as the input holds, the last one possibly cut short.
void readRows(ByteReader& r, Bitmap& bitmap, bool topDown) {
    const int32_t height = bitmap.height();
    for (int32_t i = 0; i < height && r.remaining() > 0; ++i) {
        const auto src = r.bytes(std::min(bitmap.rowStride(), r.remaining()), "画素データ");
        const auto dst = bitmap.row(topDown ? i : height - 1 - i);
        std::copy(src.begin(), src.end(), dst.begin());
        clearRowPadding(dst, bitmap.width(), bitmap.bitCount());
    }
}

// Run-length encoded rows at 8 or 4 bits, bottom row first. Pixels that a run, a literal or a
// delta places beyond the right edge or above the top are dropped. Decoding ends at the
// end-of-bitmap code, at the end of the input or above the top row; pixels never reached keep
// index 0. Every code writes at most 255 pixels, so the time is linear in the input.
void decodeRle(ByteReader& r, Bitmap& bitmap) {
    const bool fourBits = bitmap.bitCount() == 4;
    const int64_t width = bitmap.width();
    const int64_t height = bitmap.height();
    int64_t x = 0;
    int64_t y = 0;  // from the bottom
    const auto put = [&](uint32_t value) {
        if (x < width) {
            bitmap.setPixelValue(static_cast<int32_t>(x), static_cast<int32_t>(height - 1 - y),
                                 value);
        }
        ++x;
    };
    while (y < height && r.remaining() >= 2) {
        const uint8_t count = r.u8("RLE の個数");
        const uint8_t value = r.u8("RLE の値");
        if (count > 0) {
            // At 4 bits a run alternates between the high and the low half of its byte.
            for (int i = 0; i < count; ++i) {
                put(!fourBits ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta: right and up
            if (r.remaining() < 2) {
                return;
            }
            x += r.u8("RLE の横移動");
            y += r.u8("RLE の縦移動");
        } else {  // literal of `value` pixels, padded to an even byte count
            const size_t length = fourBits ? (value + 1u) / 2 : value;
            const auto data = r.bytes(std::min(length, r.remaining()), "RLE の画素");
            for (size_t i = 0; i < value && (fourBits ? i / 2 : i) < data.size(); ++i) {
                put(!fourBits ? data[i] : (i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0x0F));
            }
            if (length % 2 != 0 && r.remaining() > 0) {
                r.skip(1, "RLE の詰め物");
            }
        }
    }
}

// The most RLE data decoding reads: twice what every pixel a run of its own (2 bytes) and an end
// of line per row take, for the runs of writers that spend more (ImageMagick's take about 2.1
// bytes a pixel). Any longer stream only repeats moves or drops pixels past the edge, so reading
// stops there however much the file holds.
uint64_t rleBytesUsable(const Bitmap& bitmap) {
    return 4 * (uint64_t{static_cast<uint32_t>(bitmap.width())} + 1) *
               static_cast<uint32_t>(bitmap.height()) +
           4;
}

}  // namespace

Bitmap decodeBmp(uint64_t fileSize, const BmpReadAt& readAt) {
    if (fileSize == 0) {
        return Bitmap();
    }
    // The file header, the info header's fields and the colour masks all lie in the first bytes.
    const std::span<const uint8_t> head =
        readAt(0, static_cast<size_t>(std::min<uint64_t>(fileSize, kMaskOffset + 16)));
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') {
        fail("先頭が \"BM\" ではありません");
    }
    ByteReader r(head, 2);
    // The total length and the two reserved fields are not used.
    r.skip(8, "ファイルヘッダ");
    const uint32_t pixelOffset = r.u32le("ファイルヘッダ");
    const InfoHeader h = readInfoHeader(r);
    checkInfoHeader(h);

    uint64_t tableOffset = kBmpFileHeaderSize + h.size;
    if (tableOffset > fileSize) {
        throwOffsetPast("情報ヘッダ", tableOffset, fileSize);
    }
    std::optional<ColourMasks> masks;
    if (usesMasks(h)) {
        r.seek(kMaskOffset, "カラーマスク");
        const ColourMasks declared{r.u32le("赤のマスク"), r.u32le("緑のマスク"),
                                   r.u32le("青のマスク")};
        const uint32_t alpha = hasAlphaMask(h) ? r.u32le("アルファマスク") : 0;
        masks = declaredLayout(h, declared, alpha);
        const uint64_t maskBytes = h.compression == kAlphaBitFields ? 16 : 12;
        tableOffset = std::max(tableOffset, kMaskOffset + maskBytes);
    }
    if (tableOffset > fileSize) {
        throwOffsetPast("カラーテーブル", tableOffset, fileSize);
    }

    // Colours used 0 means the full table at 1, 4 and 8 bits; deeper images may carry a table
    // too, which is passed over unread. A core header has no such field: its table reaches up to
    // the pixel offset, when that offset is one the rows fit behind, and is never longer than
    // 2^bits.
    uint64_t entries = h.coloursUsed;
    if (h.bits <= 8 && entries == 0) {
        entries = uint64_t{1} << h.bits;
    }
    const uint64_t entrySize = h.core ? 3 : 4;
    if (h.core && h.bits <= 8 && pixelOffset >= tableOffset &&
        rowsFitAt(pixelOffset, fileSize, h)) {
        entries = std::min(entries, (pixelOffset - tableOffset) / entrySize);
    }
    const uint64_t tableBytes = entries * entrySize;
    if (tableBytes > fileSize - tableOffset) {
        throwDataCut("カラーテーブル", tableOffset, tableBytes, fileSize - tableOffset);
    }
    std::vector<Colour> palette;
    if (h.bits <= 8) {
        // At most 256 entries.
        const auto table = readAt(tableOffset, static_cast<size_t>(tableBytes));
        palette.reserve(entries);
        for (size_t i = 0; i + entrySize <= table.size(); i += entrySize) {
            palette.push_back(rgb(table[i + 2], table[i + 1], table[i]));
        }
    }
    // Some writers leave bytes between the table and the rows (to align the rows, or for a
    // colour profile); the pixel offset says where the rows start. An offset of 0, one inside
    // the table or one the rows do not fit behind is wrong, and the rows follow the table.
    uint64_t rowsOffset = tableOffset + tableBytes;
    if (pixelOffset > rowsOffset && rowsFitAt(pixelOffset, fileSize, h)) {
        rowsOffset = pixelOffset;
    }

    // Both sizes are within the pixel limit now; the bitmap exists before its rows are read.
    const bool topDown = h.height < 0;
    Bitmap bitmap(static_cast<int32_t>(h.width),
                  static_cast<int32_t>(topDown ? -h.height : h.height), h.bits, masks);
    bitmap.setPalette(std::move(palette));
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const uint64_t usable =
        std::min(fileSize - rowsOffset, rle ? rleBytesUsable(bitmap) : bitmap.pixels().size());
    ByteReader rows(readAt(rowsOffset, static_cast<size_t>(usable)));
    if (rle) {
        decodeRle(rows, bitmap);
    } else {
        readRows(rows, bitmap, topDown);
    }
    return bitmap;
}

Bitmap decodeBmp(std::span<const uint8_t> file) {
    return decodeBmp(file.size(), [&](uint64_t offset, size_t length) {
        return file.subspan(static_cast<size_t>(offset),
                            std::min<size_t>(length, file.size() - static_cast<size_t>(offset)));
    });
}

std::vector<uint8_t> serialiseBmp(const Bitmap& bitmap) {
    std::vector<uint8_t> out;
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        return out;
    }
    const int bits = bitmap.bitCount();
    const uint32_t tableEntries = bits <= 8 ? 1u << bits : 0;
    const size_t maskBytes = bitmap.masks() ? 12 : 0;
    const size_t pixelOffset =
        kBmpFileHeaderSize + kInfoHeaderSize + maskBytes + size_t{4} * tableEntries;
    // Pixel buffers stay below kMaxBitmapBytes, so every length fits the 32-bit fields.
    const auto imageSize = static_cast<uint32_t>(bitmap.pixels().size());
    out.reserve(pixelOffset + imageSize);
    ByteWriter w(out);

    w.u8('B');
    w.u8('M');
    w.u32le(static_cast<uint32_t>(pixelOffset + imageSize));
    w.u16le(0);
    w.u16le(0);
    w.u32le(static_cast<uint32_t>(pixelOffset));

    w.u32le(kInfoHeaderSize);
    w.i32le(bitmap.width());
    w.i32le(bitmap.height());  // positive: bottom row first
    w.u16le(1);
    w.u16le(static_cast<uint16_t>(bits));
    w.u32le(bitmap.masks() ? kBitFields : kRgb);
    w.u32le(imageSize);
    w.i32le(0);
    w.i32le(0);
    w.u32le(tableEntries);
    w.u32le(0);

    if (const auto& masks = bitmap.masks()) {
        w.u32le(masks->red);
        w.u32le(masks->green);
        w.u32le(masks->blue);
    }
    const auto& palette = bitmap.palette();
    for (size_t i = 0; i < tableEntries; ++i) {
        const Colour c = i < palette.size() ? palette[i] : kBlack;
        w.u8(blueOf(c));
        w.u8(greenOf(c));
        w.u8(redOf(c));
        w.u8(0);
    }
    w.bytes(bitmap.pixels());
    return out;
}

}  // namespace kestrova
