#include "entries/icon_dib.h"

#include <algorithm>
#include <array>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "base/error.h"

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

struct InfoFields {
    int32_t width = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t coloursUsed = 0;
};

InfoFields readInfoFields(const InfoHeader& header) {
    ByteReader reader(header);
    InfoFields info;
    reader.seek(kWidthAt, "情報ヘッダーの幅");
    info.width = reader.i32le("情報ヘッダーの幅");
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

[[noreturn]] void fail(const std::string& reason) {
    throw ImageFormatError(reason);
}

}  // namespace

uint32_t iconMaskBytes(uint8_t widthByte) {
    const uint32_t side = widthByte == 0 ? 256 : widthByte;
    return static_cast<uint32_t>(stride(side, 1)) * side;
}

IconBmpFiles rebuildIconBitmap(std::span<const uint8_t> data, uint8_t widthByte) {
    IconBmpFiles files;
    files.maskBytes = iconMaskBytes(widthByte);
    if (files.maskBytes > data.size()) {
        fail("AND マスク (" + std::to_string(files.maskBytes) + " バイト) が画像データ (" +
             std::to_string(data.size()) + " バイト) より長いです");
    }

    if (data.size() < kInfoHeaderSize) {
        fail("画像データが情報ヘッダー (40 バイト) より短いです");
    }
    ByteReader reader(data);
    InfoHeader header;
    std::ranges::copy(reader.bytes(kInfoHeaderSize, "情報ヘッダー"), header.begin());
    const InfoFields info = readInfoFields(header);

    // Run-length encoded rows would let a few bytes claim a huge image; icons never use them.
    if (info.compression != kCompressionNone && info.compression != kCompressionBitFields) {
        fail("圧縮形式 " + std::to_string(info.compression) + " の画像は読み込めません");
    }
    if (info.width <= 0) {
        fail("画像の幅 " + std::to_string(info.width) + " が不正です");
    }

    // The colour image is taken as square, so the XOR rows that the header claims are width rows
    // of width pixels; the data must hold them after the colour masks or colour table.
    const uint64_t tableBytes = (info.compression == kCompressionBitFields ? kColourMasksSize : 0) +
                                4 * colourTableEntries(info);
    const uint64_t afterHeader = data.size() - kInfoHeaderSize;
    const uint64_t rowStride = stride(info.width, info.bitCount);
    if (tableBytes > afterHeader ||
        (rowStride != 0 &&
         static_cast<uint64_t>(info.width) > (afterHeader - tableBytes) / rowStride)) {
        fail("画像データにカラーテーブルと XOR 画素行が収まっていません");
    }

    // The colour BMP stands for the image data without the AND mask, behind a file header.
    const uint64_t totalLength = data.size() + kBmpFileHeaderSize - files.maskBytes;
    const uint64_t pixelOffset = kBmpFileHeaderSize + kInfoHeaderSize + tableBytes;
    uint64_t imageSize = info.imageSize;
    if (imageSize == 0) {
        if (totalLength < pixelOffset) {
            fail("AND マスクがカラーテーブルと重なっています");
        }
        imageSize = totalLength - pixelOffset;
        store32(header, kImageSizeAt, static_cast<uint32_t>(imageSize));
    }
    // The icon's height counts the XOR and AND rows together.
    store32(header, kHeightAt, static_cast<uint32_t>(info.width));

    // An image size larger than the data is cut at the data's end: the decoder reads no more rows
    // than the image needs, and those are there.
    const uint64_t copied = std::min(tableBytes + imageSize, afterHeader);
    ByteWriter colour(files.colour);
    files.colour.reserve(kBmpFileHeaderSize + kInfoHeaderSize + copied);
    appendFileHeader(colour, totalLength, pixelOffset);
    colour.bytes(header);
    colour.bytes(reader.bytes(copied, "カラーテーブルと XOR 画素行"));

    // The mask shares the colour image's header as rebuilt, made 1 bit deep and uncompressed,
    // and holds the AND bits byte for byte, 1 for transparent. Its table gives a set bit the
    // colour that means transparent in what the mask is for: images that take an alpha mask (24
    // bits, 32 without colour masks) read white as opaque and black as transparent, so a set bit
    // is black; for all others it is a transparency mask, white transparent, so a set bit is white.
    store16(header, kBitCountAt, 1);
    store32(header, kCompressionAt, kCompressionNone);
    store32(header, kImageSizeAt, files.maskBytes);
    store32(header, kColoursUsedAt, 2);
    store32(header, kImportantColoursAt, 0);
    ByteWriter mask(files.mask);
    files.mask.reserve(kMaskPixelOffset + files.maskBytes);
    appendFileHeader(mask, kMaskPixelOffset + uint64_t{files.maskBytes}, kMaskPixelOffset);
    mask.bytes(header);
    const bool alphaMask =
        info.bitCount == 24 || (info.bitCount == 32 && info.compression == kCompressionNone);
    constexpr uint32_t kBlackEntry = 0x00000000;  // blue, green, red, 0
    constexpr uint32_t kWhiteEntry = 0x00FFFFFF;
    mask.u32le(alphaMask ? kWhiteEntry : kBlackEntry);
    mask.u32le(alphaMask ? kBlackEntry : kWhiteEntry);
    mask.bytes(data.last(files.maskBytes));
    return files;
}

}  // namespace kestrova
