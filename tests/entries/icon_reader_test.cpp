// The icon and cursor reader on icon files built byte by byte.

#include "entries/icon_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../support/icon_builder.h"
#include "base/error.h"
#include "entries/icon_dib.h"

namespace kestrova {
namespace {

using test::Dib;
using test::IconBuilder;
using test::makePng;

const std::string kPath = "icons\\sub/app.ico";

struct Loaded {
    EntryList list;
    int counter = 0;
};

void read(const std::vector<uint8_t>& file, Loaded& loaded,
          std::vector<std::string> fields = {kPath}) {
    readIconImages(file, fields, loaded.list, loaded.counter);
}

std::vector<Colour> paletteOf(const Dib& dib) {
    return {dib.palette.begin(), dib.palette.end()};
}

// The image as the Dib describes it; one without AND rows has a mask of clear bits.
void expectBitmapImage(TDataStruct& entry, const Dib& dib) {
    EXPECT_EQ(entry.DataType, kBitmapEntry);
    EXPECT_EQ(entry.FileName, kPath);
    EXPECT_EQ(entry.Bitmap.width(), dib.width);
    EXPECT_EQ(entry.Bitmap.height(), dib.height);
    EXPECT_EQ(entry.Bitmap.bitCount(), dib.bits);
    EXPECT_EQ(entry.Bitmap.palette(), paletteOf(dib));
    EXPECT_TRUE(std::ranges::equal(entry.Bitmap.pixels(), dib.xorRows));
    EXPECT_EQ(entry.Mask.width(), dib.width);
    EXPECT_EQ(entry.Mask.height(), dib.height);
    EXPECT_EQ(entry.Mask.bitCount(), 1);
    const std::vector<uint8_t> andRows =
        dib.hasAndRows ? dib.andRows : std::vector<uint8_t>(dib.andRows.size(), 0);
    EXPECT_TRUE(std::ranges::equal(entry.Mask.pixels(), andRows));
    // A set AND bit marks a transparent pixel: white in a transparency mask, black (alpha 0) in
    // the alpha mask that 24-bit images and 32-bit ones without colour masks take.
    const bool alphaMask = dib.bits == 24 || (dib.bits == 32 && dib.compression == 0);
    const std::vector<Colour> setBitBlack = {kWhite, kBlack}, setBitWhite = {kBlack, kWhite};
    EXPECT_EQ(entry.Mask.palette(), alphaMask ? setBitBlack : setBitWhite);
    EXPECT_EQ(entry.MaskSize, static_cast<int64_t>(dib.andRows.size()));
    EXPECT_EQ(entry.Corner, 0);
    EXPECT_EQ(entry.TransColor, kTeal);
    EXPECT_TRUE(entry.PngData.empty());
}

// Every depth and layout an icon's bitmap image can have, with its default transparency mode.
struct DepthCase {
    uint16_t bits;
    uint32_t compression;
    int32_t width;
    int16_t mode;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << c.bits << " bits, compression " << c.compression << ", " << c.width << " wide";
}

class BitmapDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(BitmapDepth, ReadsTheImageAndItsMask) {
    const DepthCase c = GetParam();
    Dib dib = Dib(c.width, c.bits).withCompression(c.compression);
    dib.complete();
    Loaded loaded;
    read(IconBuilder().addDib(dib, static_cast<uint8_t>(c.width)).build(), loaded);

    ASSERT_EQ(loaded.list.count(), 1u);
    TDataStruct& entry = GetData(loaded.list, 0);
    expectBitmapImage(entry, dib);
    EXPECT_EQ(entry.TransMode, c.mode);
    EXPECT_EQ(entry.Bitmap.masks().has_value(), c.compression == 3);
    EXPECT_EQ(entry.Bitmap.is565(), c.bits == 16 && c.compression == 3);
    EXPECT_EQ(loaded.list.name(0), "app.ico(#001)");
    EXPECT_EQ(entry.ImageNumber, 1);
}

// 24-bit images take their AND mask as alpha; all others, 32-bit ones with their own alpha
// included, are written back unchanged in tmMask.
INSTANTIATE_TEST_SUITE_P(IconReader, BitmapDepth,
                         testing::Values(DepthCase{1, 0, 32, tmMask}, DepthCase{4, 0, 16, tmMask},
                                         DepthCase{8, 0, 48, tmMask}, DepthCase{16, 0, 24, tmMask},
                                         DepthCase{16, 3, 20, tmMask},
                                         DepthCase{24, 0, 40, tmAlpha},
                                         DepthCase{32, 0, 16, tmMask}),
                         [](const testing::TestParamInfo<DepthCase>& depth) {
                             return "bits" + std::to_string(depth.param.bits) +
                                    (depth.param.compression == 3 ? "_bitfields" : "");
                         });

// The mask is the last n bytes of the image data, n = stride(W, 1) x W with W from the
// directory's width byte, whatever lies between the XOR rows and the mask.
TEST(IconReader, TakesTheMaskFromTheEndOfTheData) {
    const struct {
        uint8_t widthByte;
        int32_t width;
        size_t maskBytes;
    } cases[] = {{16, 16, 64}, {32, 32, 128}, {40, 40, 320}, {48, 48, 384}, {0, 256, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Dib dib = Dib(c.width, 4).withGap(std::vector<uint8_t>(37, 0xAB));
        dib.complete();
        ASSERT_EQ(dib.andRows.size(), c.maskBytes);
        Loaded loaded;
        read(IconBuilder().addDib(dib, c.widthByte).build(), loaded);
        ASSERT_EQ(loaded.list.count(), 1u);
        expectBitmapImage(GetData(loaded.list, 0), dib);
    }
}

// The image's size comes from its own info header (width, height / 2) whenever the data agree
// with it, whatever the directory's width byte says; only where they do not is the image taken as
// square and as wide as the header says, with its mask sized by the width byte.
TEST(IconReader, TakesTheSizeFromTheInfoHeader) {
    const struct {
        const char* what;
        Dib dib;
        uint8_t widthByte;
        Dib expected;
    } cases[] = {
        {"cursor taller than wide", Dib(16, 4).withHeight(24), 16, Dib(16, 4).withHeight(24)},
        {"wider than 256, width byte 0", Dib(300, 1).withHeight(3), 0, Dib(300, 1).withHeight(3)},
        {"wider than 256, low 8 bits", Dib(300, 8).withHeight(2), 44, Dib(300, 8).withHeight(2)},
        {"width byte disagreeing", Dib(8, 24), 32, Dib(8, 24)},
        {"no AND rows", Dib(16, 32).withoutAndRows(), 16, Dib(16, 32).withoutAndRows()},
        {"odd height field: square", Dib(16, 4).withHeightField(31), 16, Dib(16, 4)},
        {"negative height field: square", Dib(16, 4).withHeightField(-32), 16, Dib(16, 4)},
        {"rows the height claims missing: square", Dib(4, 8).withHeightField(64), 4, Dib(4, 8)},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        c.expected.complete();
        c.dib.xorRows = c.expected.xorRows;
        c.dib.andRows = c.expected.andRows;
        Loaded loaded;
        read(IconBuilder().addDib(c.dib, c.widthByte).build(), loaded);
        ASSERT_EQ(loaded.list.count(), 1u);
        expectBitmapImage(GetData(loaded.list, 0), c.expected);
    }
}

// Colour masks that restate the plain 32-bit layout give it; others, which no icon can hold,
// are refused while the file is read, naming it and the image.
TEST(IconReader, ColourMasksOf32BitImages) {
    Loaded plain;
    read(IconBuilder()
             .addDib(Dib(4, 32).withCompression(3).withMasks({0xFF0000, 0xFF00, 0xFF}), 4)
             .build(),
         plain);
    ASSERT_EQ(plain.list.count(), 1u);
    EXPECT_FALSE(GetData(plain.list, 0).Bitmap.masks().has_value());

    Loaded refused;
    try {
        read(IconBuilder().addDib(Dib(4, 8), 4).addDib(Dib(4, 32).withCompression(3), 4).build(),
             refused);
        ADD_FAILURE() << "no error";
    } catch (const ImageFormatError& error) {
        EXPECT_EQ(std::string(error.what()), "ファイル \"" + kPath +
                                                 "\" を読み込めません。画像 2: "
                                                 "画像フォーマットが不正です");
    }
    EXPECT_EQ(refused.list.count(), 1u);
}

// Header fields that other writers fill differently must not change what is read.
TEST(IconReader, ReadsOptionalHeaderFieldsAlike) {
    const struct {
        const char* what;
        Dib variant;
        Dib canonical;
    } cases[] = {
        {"8-bit colours used 0", Dib(16, 8).withColoursUsed(0), Dib(16, 8).withColoursUsed(256)},
        {"4-bit colours used 0", Dib(16, 4).withColoursUsed(0), Dib(16, 4).withColoursUsed(16)},
        {"image size 0", Dib(32, 24).withImageSize(0), Dib(32, 24)},
        {"5-6-5 image size 0", Dib(8, 16).withCompression(3).withImageSize(0),
         Dib(8, 16).withCompression(3)},
        {"image size counting the mask", Dib(16, 1).withImageSize(64 + 64), Dib(16, 1)},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        c.canonical.complete();
        // The variant's table is the canonical one, its header field says 0.
        c.variant.palette = c.canonical.palette;
        c.variant.complete();
        Loaded loaded;
        read(IconBuilder().addDib(c.variant, static_cast<uint8_t>(c.variant.width)).build(),
             loaded);
        ASSERT_EQ(loaded.list.count(), 1u);
        expectBitmapImage(GetData(loaded.list, 0), c.canonical);
    }
}

// A short colour table (colours used below 2^n) is read as it stands.
TEST(IconReader, KeepsAShortColourTable) {
    Dib dib = Dib(16, 8).withColoursUsed(20);
    dib.complete();
    Loaded loaded;
    read(IconBuilder().addDib(dib, 16).build(), loaded);
    ASSERT_EQ(loaded.list.count(), 1u);
    EXPECT_EQ(GetData(loaded.list, 0).Bitmap.palette().size(), 20u);
}

TEST(IconReader, ReadsPngImagesByTheirSignature) {
    const struct {
        const char* what;
        uint16_t type;
        uint8_t widthByte;
        uint16_t bitCount;
        uint8_t colorBits;
    } cases[] = {
        {"size bytes 0", 1, 0, 32, 32},
        {"real size in the size bytes", 1, 20, 32, 32},
        {"low byte of the bit count", 1, 0, 0x0108, 8},
        {"cursor hotspot y 5", 2, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> png = makePng(20, 12);
        Loaded loaded;
        read(IconBuilder().type(c.type).addPng(png, c.bitCount, c.widthByte).build(), loaded);
        ASSERT_EQ(loaded.list.count(), 1u);
        const TDataStruct& entry = GetData(loaded.list, 0);
        EXPECT_EQ(entry.DataType, kPngEntry);
        EXPECT_EQ(entry.PngData, png);
        EXPECT_EQ(entry.ColorBits, c.colorBits);
        EXPECT_EQ(entry.Width, 20);
        EXPECT_EQ(entry.Height, 12);
        EXPECT_EQ(entry.TransMode, tmOriginal);
        EXPECT_EQ(entry.MaskSize, 0);
        EXPECT_TRUE(entry.Bitmap.empty());
        EXPECT_TRUE(entry.Mask.empty());
    }
}

TEST(IconReader, ReadsCursorBitmapsWhateverTheHotspot) {
    Dib dib(32, 1);
    dib.complete();
    Loaded loaded;
    read(IconBuilder().type(2).add(test::IconImage(32, dib.bytes()).withHotspot(7, 9)).build(),
         loaded);
    ASSERT_EQ(loaded.list.count(), 1u);
    expectBitmapImage(GetData(loaded.list, 0), dib);
}

TEST(IconReader, NumbersImagesAndLeavesTheCounter) {
    Dib dib(16, 8);
    dib.complete();
    Loaded loaded;
    loaded.counter = 7;
    read(IconBuilder().build(), loaded);
    EXPECT_EQ(loaded.list.count(), 0u);
    EXPECT_EQ(loaded.counter, 7);

    read(IconBuilder().addDib(dib, 16).addPng(makePng(4, 4)).addDib(dib, 16).build(), loaded);
    ASSERT_EQ(loaded.list.count(), 3u);
    EXPECT_EQ(loaded.list.name(0), "app.ico(#001)");
    EXPECT_EQ(loaded.list.name(1), "app.ico(#002)");
    EXPECT_EQ(loaded.list.name(2), "app.ico(#003)");
    EXPECT_EQ(loaded.counter, 3);
}

// Fields 1 and 2 of the list line reach every bitmap image; a negative or unreadable field
// keeps the defaults, and PNG images ignore both.
TEST(IconReader, AppliesLineFieldsToEveryBitmapImage) {
    const struct {
        std::vector<std::string> fields;
        int16_t mode24;  // the 24-bit image's mode; the 8-bit image gets the same unless default
        int16_t mode8;
        int16_t corner;
        Colour colour;
    } cases[] = {
        {{kPath}, tmAlpha, tmMask, 0, kTeal},
        {{kPath, "1", "-1"}, tmColor, tmColor, 0, kTeal},
        {{kPath, "1", "$FF"}, tmColor, tmColor, 0, 0x0000FF},
        {{kPath, "0", "3"}, tmCorner, tmCorner, 3, kTeal},
        {{kPath, "0", "x10003"}, tmCorner, tmCorner, 3, kTeal},
        {{kPath, "-1", "3"}, tmAlpha, tmMask, 0, kTeal},
        {{kPath, "two"}, tmAlpha, tmMask, 0, kTeal},
        {{kPath, "7", "3"}, 7, 7, 0, kTeal},
        {{kPath, "65540"}, tmOriginal, tmOriginal, 0, kTeal},
    };
    Dib trueColour(16, 24);
    Dib indexed(16, 8);
    const std::vector<uint8_t> file =
        IconBuilder().addDib(trueColour, 16).addPng(makePng(3, 3)).addDib(indexed, 16).build();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fields));
        Loaded loaded;
        read(file, loaded, c.fields);
        ASSERT_EQ(loaded.list.count(), 3u);
        const TDataStruct& first = GetData(loaded.list, 0);
        const TDataStruct& png = GetData(loaded.list, 1);
        const TDataStruct& third = GetData(loaded.list, 2);
        EXPECT_EQ(first.TransMode, c.mode24);
        EXPECT_EQ(third.TransMode, c.mode8);
        for (const TDataStruct* entry : {&first, &third}) {
            EXPECT_EQ(entry->Corner, c.corner);
            EXPECT_EQ(entry->TransColor, c.colour);
        }
        EXPECT_EQ(png.TransMode, tmOriginal);
        EXPECT_EQ(png.Corner, 0);
        EXPECT_EQ(png.TransColor, kTeal);
    }
}

// The colour BMP and the mask BMP, byte for byte.
TEST(IconDib, RebuildsTheColourAndMaskFiles) {
    Dib dib = Dib(16, 4).withImageSize(0);
    dib.complete();
    const std::vector<uint8_t> data = dib.bytes();
    const IconBmpFiles files = rebuildIconBitmap(data, 16);

    std::vector<uint8_t> colour{'B', 'M'};
    test::put32(colour, 296 + 14 - 64);  // image data + file header - mask
    test::put32(colour, 0);
    test::put32(colour, 54 + 64);
    colour.insert(colour.end(), data.begin(), data.begin() + 8);
    test::put32(colour, 16);  // height := width
    colour.insert(colour.end(), data.begin() + 12, data.begin() + 20);
    test::put32(colour, 128);  // image size worked out: total length - pixel offset
    colour.insert(colour.end(), data.begin() + 24, data.end() - 64);
    EXPECT_EQ(files.colour, colour);

    std::vector<uint8_t> mask{'B', 'M'};
    test::put32(mask, 62 + 64);
    test::put32(mask, 0);
    test::put32(mask, 62);
    mask.insert(mask.end(), colour.begin() + 14, colour.begin() + 28);
    test::put16(mask, 1);   // bit count
    test::put32(mask, 0);   // compression
    test::put32(mask, 64);  // image size
    mask.insert(mask.end(), colour.begin() + 38, colour.begin() + 46);
    test::put32(mask, 2);  // colours used
    test::put32(mask, 0);  // important colours
    test::put32(mask, 0x00000000);
    test::put32(mask, 0x00FFFFFF);
    mask.insert(mask.end(), data.end() - 64, data.end());
    EXPECT_EQ(files.mask, mask);
    EXPECT_EQ(files.maskBytes, 64u);
}

// Bit-field images keep their three colour masks; their mask BMP is uncompressed.
TEST(IconDib, KeepsTheColourMasksOfBitFieldImages) {
    Dib dib = Dib(4, 16).withCompression(3);
    dib.complete();
    const std::vector<uint8_t> data = dib.bytes();
    const IconBmpFiles files = rebuildIconBitmap(data, 4);
    EXPECT_EQ(files.colour.size(), 14 + 40 + 12 + dib.xorRows.size());
    EXPECT_EQ(files.colour[10], 66);  // pixel offset 54 + 12
    EXPECT_TRUE(std::equal(files.colour.begin() + 54, files.colour.end(), data.begin() + 40));
    EXPECT_EQ(files.mask[14 + 16], 0);  // compression
}

// Files that are cut short or lie about their content. Each error names the file and says
// what is wrong; images read before the fault stay in the list.
TEST(IconReader, RejectsTruncatedAndLyingFiles) {
    Dib good(16, 8);
    good.complete();
    const std::vector<uint8_t> goodData = good.bytes();
    const uint32_t end = static_cast<uint32_t>(6 + 16 + goodData.size());
    auto oneImage = [](test::IconImage image) { return IconBuilder().add(image).build(); };
    auto dibImage = [](Dib dib, uint8_t widthByte) {
        dib.complete();
        return test::IconImage(widthByte, dib.bytes());
    };
    std::vector<uint8_t> manyImages(22, 0);
    manyImages[4] = manyImages[5] = 0xFF;
    std::vector<uint8_t> pngBody = makePng(8, 8);
    pngBody.resize(pngBody.size() - 20);

    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
        size_t kept;
    } cases[] = {
        {"empty file", {}, "ヘッダー", 0},
        {"short header", {0, 0, 1, 0, 1}, "ヘッダー", 0},
        {"count larger than the directory",
         IconBuilder().add(test::IconImage(16, {})).count(2).build(), "ファイルには 1 個分", 0},
        {"22 bytes claiming 65535 images", manyImages, "65535", 0},
        {"offset past the end", oneImage(test::IconImage(16, goodData).withOffset(end + 1)),
         "ファイルの終わり", 0},
        {"offset and size wrapping 32 bits",
         oneImage(test::IconImage(16, goodData).withOffset(0xFFFFFF00u)), "ファイルの終わり", 0},
        {"size past the end", oneImage(test::IconImage(16, goodData).withBytes(end)),
         "ファイルの終わり", 0},
        {"mask longer than the data", oneImage(test::IconImage(48, std::vector<uint8_t>(300))),
         "AND マスク (384 バイト)", 0},
        {"data shorter than an info header", oneImage(test::IconImage(1, std::vector<uint8_t>(20))),
         "情報ヘッダー", 0},
        {"colour table the data lacks",
         oneImage(dibImage(Dib(16, 8).withColoursUsed(100000).withPalette({1}), 16)),
         "カラーテーブル", 0},
        {"rows the data lacks",
         oneImage(dibImage(Dib(16, 24).withXorRows(std::vector<uint8_t>(700, 1)), 16)),
         "XOR 画素行", 0},
        {"mask overlapping the table",
         oneImage(dibImage(Dib(1, 8).withHeightField(-2).withImageSize(0).withAndRows({1, 2, 3, 4}),
                           32)),
         "重なって", 0},
        {"width 0", oneImage(dibImage(Dib(0, 24).withAndRows(std::vector<uint8_t>(64)), 16)), "幅",
         0},
        {"negative width",
         oneImage(
             dibImage(Dib(-16, 24).withXorRows({1}).withAndRows(std::vector<uint8_t>(64)), 16)),
         "幅", 0},
        {"run-length encoded", oneImage(dibImage(Dib(16, 8).withCompression(1), 16)), "圧縮形式 1",
         0},
        {"plane count 2 after a good image",
         IconBuilder().addDib(good, 16).addDib(Dib(16, 8).withPlanes(2), 16).build(), "画像 2", 1},
        {"PNG cut short after a good image", IconBuilder().addDib(good, 16).addPng(pngBody).build(),
         "画像 2", 1},
        {"images claiming more than the file",
         IconBuilder()
             .addDib(good, 16)
             .add(test::IconImage(16, {})
                      .withBytes(static_cast<uint32_t>(goodData.size()))
                      .withOffset(6 + 32))
             .build(),
         "合計", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded;
        try {
            read(c.file, loaded);
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + kPath + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(loaded.list.count(), c.kept);
        EXPECT_EQ(loaded.counter, static_cast<int>(c.kept));
    }
}

// Every prefix of a valid file is an error, never a crash or a partial read past the end.
TEST(IconReader, RejectsEveryTruncation) {
    Dib dib(16, 4);
    const std::vector<uint8_t> file = IconBuilder().addPng(makePng(5, 5)).addDib(dib, 16).build();
    for (size_t length = 0; length < file.size(); ++length) {
        Loaded loaded;
        EXPECT_THROW(read({file.begin(), file.begin() + static_cast<ptrdiff_t>(length)}, loaded),
                     ImageFormatError)
            << length;
    }
    Loaded loaded;
    read(file, loaded);
    EXPECT_EQ(loaded.list.count(), 2u);
}

}  // namespace
}  // namespace kestrova
