#include "entries/icon_dib.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "imaging/bitmap.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"

namespace kestrova {

namespace {

// Offsets of the info header fields that the rebuild reads or replaces. Header size, planes and
// the two resolutions pass unchanged.
enum InfoHeaderOffset : size_t {
    kWidthAt = 4,
    kHeightAt = 8,
    kBitCountAt = 14,
    kCompressionAt = 16,
    kImageSizeAt = 20,
    kColoursUsedAt = 32,
    kImportantColoursAt = 36,
};

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
// Red, green and blue masks follow the info header of a bit-field image.
constexpr uint64_t kColourMasksSize = 12;
// File header, info header and the mask's two-colour table.
constexpr uint32_t kMaskPixelOffset = kBmpFileHeaderSize + kInfoHeaderSize + 2 * 4;

using InfoHeader = std::array<uint8_t, kInfoHeaderSize>;

[[noreturn]] void fail(const std::string& reason) {
    throw ImageFormatError(reason);
}

struct InfoFields {
    int32_t width = 0;
    int32_t height = 0;  // the XOR and AND rows together
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t coloursUsed = 0;
};

// The first 40 bytes of the image data.
InfoHeader infoHeaderOf(std::span<const uint8_t> data) {
    if (data.size() < kInfoHeaderSize) {
        fail("画像データが情報ヘッダー (40 バイト) より短いです");
    }
    InfoHeader header;
    std::ranges::copy(ByteReader(data).bytes(kInfoHeaderSize, "情報ヘッダー"), header.begin());
    return header;
}

InfoFields readInfoFields(const InfoHeader& header) {
    ByteReader reader(header);
    InfoFields info;
    reader.seek(kWidthAt, "情報ヘッダーの幅");
    info.width = reader.i32le("情報ヘッダーの幅");
    info.height = reader.i32le("情報ヘッダーの高さ");
    reader.seek(kBitCountAt, "情報ヘッダーのビット数");
    info.bitCount = reader.u16le("情報ヘッダーのビット数");
    info.compression = reader.u32le("情報ヘッダーの圧縮形式");
    info.imageSize = reader.u32le("情報ヘッダーのイメージサイズ");
    reader.seek(kColoursUsedAt, "情報ヘッダーの使用色数");
    info.coloursUsed = reader.u32le("情報ヘッダーの使用色数");
    return info;
}

void store16(InfoHeader& header, size_t at, uint16_t value) {
    header[at] = static_cast<uint8_t>(value);
    header[at + 1] = static_cast<uint8_t>(value >> 8);
}

void store32(InfoHeader& header, size_t at, uint32_t value) {
    store16(header, at, static_cast<uint16_t>(value));
    store16(header, at + 2, static_cast<uint16_t>(value >> 16));
}

// A colours-used field of 0 means the full table for indexed depths and none above them.
uint64_t colourTableEntries(const InfoFields& info) {
    if (info.coloursUsed != 0) {
        return info.coloursUsed;
    }
    switch (info.bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

// The colour masks or colour table between the info header and the XOR rows.
uint64_t tableBytes(const InfoFields& info) {
    return (info.compression == kCompressionBitFields ? kColourMasksSize : 0) +
           4 * colourTableEntries(info);
}

// Both length fields of a BMP file header hold 32 bits; the decoder reads neither of them, so an
// image near 4 GiB merely wraps them.
void appendFileHeader(ByteWriter& out, uint64_t totalLength, uint64_t pixelOffset) {
    out.u8('B');
    out.u8('M');
    out.u32le(static_cast<uint32_t>(totalLength));
    out.u16le(0);
    out.u16le(0);
    out.u32le(static_cast<uint32_t>(pixelOffset));
}

// The colour BMP: a file header and `header` before the colour masks or table and the XOR rows.
std::vector<uint8_t> colourBmp(const InfoHeader& header, uint64_t totalLength, uint64_t pixelOffset,
                               std::span<const uint8_t> tableAndRows) {
    std::vector<uint8_t> file;
    file.reserve(kBmpFileHeaderSize + kInfoHeaderSize + tableAndRows.size());
    ByteWriter out(file);
    appendFileHeader(out, totalLength, pixelOffset);
    out.bytes(header);
    out.bytes(tableAndRows);
    return file;
}

// The mask BMP: the colour image's header as rebuilt, made 1 bit deep and uncompressed, holding
// the AND bits byte for byte, 1 for transparent, or only clear bits where the image has no AND
// rows. Its table gives a set bit the colour that means transparent in what the mask is for:
// images that take an alpha mask (24 bits, 32 without colour masks) read white as opaque and
// black as transparent, so a set bit is black; for all others it is a transparency mask, white
// transparent, so a set bit is white.
std::vector<uint8_t> maskBmp(InfoHeader header, const InfoFields& info, uint32_t maskBytes,
                             std::span<const uint8_t> andRows) {
    store16(header, kBitCountAt, 1);
    store32(header, kCompressionAt, kCompressionNone);
    store32(header, kImageSizeAt, maskBytes);
    store32(header, kColoursUsedAt, 2);
    store32(header, kImportantColoursAt, 0);
    std::vector<uint8_t> file;
    file.reserve(kMaskPixelOffset + maskBytes);
    ByteWriter out(file);
    appendFileHeader(out, kMaskPixelOffset + uint64_t{maskBytes}, kMaskPixelOffset);
    out.bytes(header);
    const bool alphaMask =
        info.bitCount == 24 || (info.bitCount == 32 && info.compression == kCompressionNone);
    constexpr uint32_t kBlackEntry = 0x00000000;  // blue, green, red, 0
    constexpr uint32_t kWhiteEntry = 0x00FFFFFF;
    out.u32le(alphaMask ? kWhiteEntry : kBlackEntry);
    out.u32le(alphaMask ? kBlackEntry : kWhiteEntry);
    if (andRows.empty()) {
        out.zeros(maskBytes);
    } else {
        out.bytes(andRows);
    }
    return file;
}

// The image as its own info header sizes it: width x (height / 2), the colour masks or table,
// then the XOR rows, then the AND rows where the data hold them all. Only for a header that the
// data agree with: a compression icons use, a positive width, a positive even height, and data
// long enough for the table and the XOR rows. Icons that other programs write (non-square
// cursors, images wider than 256 pixels, 32-bit images without AND rows) are read so.
std::optional<IconBmpFiles> rebuildBySize(std::span<const uint8_t> data, InfoHeader header,
                                          const InfoFields& info) {
    if ((info.compression != kCompressionNone && info.compression != kCompressionBitFields) ||
        info.width <= 0 || info.height <= 0 || info.height % 2 != 0) {
        return std::nullopt;
    }
    const int32_t height = info.height / 2;
    const uint64_t table = tableBytes(info);
    const uint64_t afterHeader = data.size() - kInfoHeaderSize;
    const uint64_t xorStride = stride(info.width, info.bitCount);
    if (table > afterHeader || static_cast<uint64_t>(height) > (afterHeader - table) / xorStride) {
        return std::nullopt;
    }
    const uint64_t xorBytes = xorStride * static_cast<uint64_t>(height);
    const uint64_t andBytes = stride(info.width, 1) * static_cast<uint64_t>(height);
    // The AND rows are no longer than the XOR rows, which lie within the data: 32 bits hold both.
    IconBmpFiles files;
    files.maskBytes = static_cast<uint32_t>(andBytes);

    const uint64_t pixelOffset = kBmpFileHeaderSize + kInfoHeaderSize + table;
    store32(header, kHeightAt, static_cast<uint32_t>(height));
    store32(header, kImageSizeAt, static_cast<uint32_t>(xorBytes));
    ByteReader reader(data, kInfoHeaderSize);
    files.colour = colourBmp(header, pixelOffset + xorBytes, pixelOffset,
                             reader.bytes(table + xorBytes, "カラーテーブルと XOR 画素行"));
    // A writer that leaves the AND rows out (Pillow does) leaves transparency to the alpha. Like
    // the square reading, the AND rows are the last bytes of the data.
    std::span<const uint8_t> andRows;
    if (reader.remaining() >= andBytes) {
        reader.seek(data.size() - andBytes, "AND マスク");
        andRows = reader.bytes(andBytes, "AND マスク");
    }
    files.mask = maskBmp(header, info, files.maskBytes, andRows);
    return files;
}

// The image taken as square and as wide as its info header says, its AND mask the last bytes of
// the data as the directory's width byte sizes them: for headers the data do not agree with.
IconBmpFiles rebuildAsSquare(std::span<const uint8_t> data, uint8_t widthByte) {
    IconBmpFiles files;
    files.maskBytes = iconMaskBytes(widthByte);
    if (files.maskBytes > data.size()) {
        fail("AND マスク (" + std::to_string(files.maskBytes) + " バイト) が画像データ (" +
             std::to_string(data.size()) + " バイト) より長いです");
    }
    InfoHeader header = infoHeaderOf(data);
    const InfoFields info = readInfoFields(header);

    // Run-length encoded rows would let a few bytes claim a huge image; icons never use them.
    if (info.compression != kCompressionNone && info.compression != kCompressionBitFields) {
        fail("圧縮形式 " + std::to_string(info.compression) + " の画像は読み込めません");
    }
    if (info.width <= 0) {
        fail("画像の幅 " + std::to_string(info.width) + " が不正です");
    }

    // The XOR rows that the header claims are width rows of width pixels; the data must hold
    // them after the colour masks or colour table.
    const uint64_t table = tableBytes(info);
    const uint64_t afterHeader = data.size() - kInfoHeaderSize;
    const uint64_t rowStride = stride(info.width, info.bitCount);
    if (table > afterHeader ||
        (rowStride != 0 && static_cast<uint64_t>(info.width) > (afterHeader - table) / rowStride)) {
        fail("画像データにカラーテーブルと XOR 画素行が収まっていません");
    }

    // The colour BMP stands for the image data without the AND mask, behind a file header.
    const uint64_t totalLength = data.size() + kBmpFileHeaderSize - files.maskBytes;
    const uint64_t pixelOffset = kBmpFileHeaderSize + kInfoHeaderSize + table;
    uint64_t imageSize = info.imageSize;
    if (imageSize == 0) {
        if (totalLength < pixelOffset) {
            fail("AND マスクがカラーテーブルと重なっています");
        }
        imageSize = totalLength - pixelOffset;
        store32(header, kImageSizeAt, static_cast<uint32_t>(imageSize));
    }
    store32(header, kHeightAt, static_cast<uint32_t>(info.width));

    // An image size larger than the data is cut at the data's end: the decoder reads no more rows
    // than the image needs, and those are there.
    const uint64_t copied = std::min(table + imageSize, afterHeader);
    ByteReader reader(data, kInfoHeaderSize);
    files.colour = colourBmp(header, totalLength, pixelOffset,
                             reader.bytes(copied, "カラーテーブルと XOR 画素行"));
    reader.seek(data.size() - files.maskBytes, "AND マスク");
    files.mask =
        maskBmp(header, info, files.maskBytes, reader.bytes(files.maskBytes, "AND マスク"));
    return files;
}

}  // namespace

uint32_t iconMaskBytes(uint8_t widthByte) {
    const uint32_t side = widthByte == 0 ? 256 : widthByte;
    return static_cast<uint32_t>(stride(side, 1)) * side;
}

IconBmpFiles rebuildIconBitmap(std::span<const uint8_t> data, uint8_t widthByte) {
    if (data.size() >= kInfoHeaderSize) {
        const InfoHeader header = infoHeaderOf(data);
        if (std::optional<IconBmpFiles> files =
                rebuildBySize(data, header, readInfoFields(header))) {
            return std::move(*files);
        }
    }
    return rebuildAsSquare(data, widthByte);
}

}  // namespace kestrova
