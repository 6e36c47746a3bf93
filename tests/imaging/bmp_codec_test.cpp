/*
 * Checks the BMP encoder and decoder in three ways. Bitmaps written by serialiseBmp must come back
 * equal from decodeBmp, the written headers are read field by field, and files put together with
 * BmpBuilder must decode to a given bitmap or be refused with ImageFormatError. decodeCases()
 * feeds both the test of exact results and the one that cuts files at each length, so a case added
 * there runs in both. Expected pictures list their rows from the top, while file bytes start with
 * the bottom row unless the height is negative.
 */
#include "imaging/bmp_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../support/bmp_builder.h"
#include "../support/test_bitmaps.h"
#include "base/error.h"
#include "imaging/byte_reader.h"

namespace kestrova {
namespace {

// ---- Round trips ----------------------------------------------------------------------------

struct Layout {
    // Becomes part of the gtest name, so it must be unique in kLayouts and hold only letters,
    // digits and underscores.
    const char* name;
    int bits;
    // Without masks, 16 bits mean 5-5-5.
    std::optional<ColourMasks> masks;
};

class BmpRoundTrip : public testing::TestWithParam<std::tuple<Layout, int32_t>> {};

// The widths are all odd, so below 32 bits every row ends in padding: at 24 bits, 33 pixels take
// 99 bytes and the row 100.
TEST_P(BmpRoundTrip, DecodeOfSerialiseGivesTheBitmapBack) {
    const auto& [layout, width] = GetParam();
    Bitmap b(width, 3, layout.bits, layout.masks);
    // The table has to be full: a shorter one comes back padded with black, and the bitmaps would
    // differ.
    if (layout.bits <= 8) {
        b.setPalette(greys(size_t{1} << layout.bits));
    }
    // Every bit of every value, the top bit of 5-5-5 and the 4th byte of 32 bits included.
    uint32_t seed = 12345;
    for (int32_t y = 0; y < b.height(); ++y) {
        for (int32_t x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The lowest bit of this generator merely alternates between 0 and 1, so higher bits
            // are mixed in; otherwise the 1-bit pictures would be a regular pattern.
            b.setPixelValue(x, y, seed ^ (seed >> 13));
        }
    }
    EXPECT_EQ(decodeBmp(serialiseBmp(b)), b);
}

// The two unusual mask sets leave the top bits of a value outside every mask, and those bits must
// survive too. Masks that restate a plain layout do not belong here: the decoder drops them, so
// the bitmap would not come back as it went in.
const Layout kLayouts[] = {
    {"1bit", 1, std::nullopt},
    {"4bit", 4, std::nullopt},
    {"8bit", 8, std::nullopt},
    {"555", 16, std::nullopt},
    {"565", 16, kMasks565},
    {"16bitOtherMasks", 16, ColourMasks{0x0F00, 0x00F0, 0x000F}},
    {"24bit", 24, std::nullopt},
    {"32bit", 32, std::nullopt},
    {"32bitMasks", 32, ColourMasks{0x000000FF, 0x0000FF00, 0x00FF0000}},
};

// Nine layouts times three widths give 27 tests, with names such as 565_w33.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpRoundTrip,
                         testing::Combine(testing::ValuesIn(kLayouts), testing::Values(1, 3, 33)),
                         [](const testing::TestParamInfo<BmpRoundTrip::ParamType>& p) {
                             return std::string(std::get<0>(p.param).name) + "_w" +
                                    std::to_string(std::get<1>(p.param));
                         });

// The file holds 16 table entries although the bitmap has two, so the whole bitmaps cannot be
// compared; palette and pixels are checked apart. Pixel 15 lies beyond the short table and must
// keep its index.
TEST(BmpCodec, ShortPaletteComesBackPaddedWithBlack) {
    const Bitmap b = bitmapOf(4, {{0, 1, 15}}, {}, {0x112233, 0x445566});
    const Bitmap back = decodeBmp(serialiseBmp(b));
    std::vector<Colour> padded{0x112233, 0x445566};
    padded.resize(16, kBlack);
    EXPECT_EQ(back.palette(), padded);
    EXPECT_TRUE(std::equal(back.pixels().begin(), back.pixels().end(), b.pixels().begin(),
                           b.pixels().end()));
}

// Zero bytes stand for the empty bitmap, because a file stating a width or height of 0 is refused.
// Hence the cut to length 0 further down decodes instead of failing.
TEST(BmpCodec, EmptyBitmapIsZeroBytesAndBack) {
    EXPECT_TRUE(serialiseBmp(Bitmap()).empty());
    EXPECT_TRUE(decodeBmp({}).empty());
    EXPECT_EQ(decodeBmp({}), Bitmap());
}

// The fields a reader of the file relies on, at their offsets.
TEST(BmpCodec, SerialisedHeaders) {
    const struct {
        const char* name;
        Bitmap bitmap;
        // 14 bytes of file header and 40 of info header, then either 16 table entries of 4 bytes
        // (64) or three masks of 4 bytes (12).
        uint32_t pixelOffset;
        // 3 says that masks follow the info header; 5-5-5 needs none and stays at 0.
        uint32_t compression;
        // The number of entries written, padding included: 16 for the 4-bit case, whose palette
        // has one colour.
        uint32_t coloursUsed;
    } cases[] = {
        {"4bit", bitmapOf(4, {{1, 2, 3}}, {}, {0x112233}), 14 + 40 + 64, 0, 16},
        {"565", bitmapOf(16, {{0xF800}, {0x001F}}, kMasks565), 14 + 40 + 12, 3, 0},
        {"555", bitmapOf(16, {{0x7C00}}), 14 + 40, 0, 0},
        {"24bit", bitmapOf(24, {{1, 2}}), 14 + 40, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = serialiseBmp(c.bitmap);
        // The bitmap keeps its rows as the file does, bottom row first and padding included, so
        // the size and the bytes compared at the end come straight from pixels().
        const uint32_t imageSize = static_cast<uint32_t>(c.bitmap.pixels().size());
        ASSERT_EQ(file.size(), c.pixelOffset + imageSize);
        ByteReader r(file);
        // Each read moves the reader on, so the order of these lines is itself the check of the
        // offsets. Leaving one out shifts everything after it.
        EXPECT_EQ(r.u8(""), 'B');
        EXPECT_EQ(r.u8(""), 'M');
        EXPECT_EQ(r.u32le(""), file.size());
        EXPECT_EQ(r.u32le(""), 0u);
        EXPECT_EQ(r.u32le(""), c.pixelOffset);
        EXPECT_EQ(r.u32le(""), 40u);
        EXPECT_EQ(r.i32le(""), c.bitmap.width());
        EXPECT_EQ(r.i32le(""), c.bitmap.height());
        EXPECT_EQ(r.u16le(""), 1);
        EXPECT_EQ(r.u16le(""), c.bitmap.bitCount());
        EXPECT_EQ(r.u32le(""), c.compression);
        EXPECT_EQ(r.u32le(""), imageSize);
        EXPECT_EQ(r.u32le(""), 0u);
        EXPECT_EQ(r.u32le(""), 0u);
        EXPECT_EQ(r.u32le(""), c.coloursUsed);
        EXPECT_EQ(r.u32le(""), 0u);
        if (c.compression == 3) {
            EXPECT_EQ(r.u32le(""), 0xF800u);
            EXPECT_EQ(r.u32le(""), 0x07E0u);
            EXPECT_EQ(r.u32le(""), 0x001Fu);
        }
        if (c.coloursUsed > 0) {
            // Colours are 0xBBGGRR, so 0x112233 is stored as the bytes 11 22 33 00, which read as
            // 0x00332211 in little endian.
            EXPECT_EQ(r.u32le(""), 0x00332211u);  // B, G, R, 0
            EXPECT_EQ(r.u32le(""), 0u);           // padded with black
        }
        // Needed for the 4-bit case, where 14 of the 16 table entries are still unread here.
        r.seek(c.pixelOffset, "");
        const auto rows = r.bytes(imageSize, "");
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), c.bitmap.pixels().begin()));
    }
}

// ---- Decoding -------------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> file;
    Bitmap expected;
};

// Each block sets only the fields its case is about. The rest are the builder's defaults, among
// them a 40-byte header and a picture of one pixel.
std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    {
        // Core header, 3-byte table entries; the padding bits of the file are not kept.
        BmpBuilder b{.headerSize = 12, .width = 3, .height = 2, .bits = 1};
        b.palette = {0x0000FF, 0x00FF00};
        // The bottom row comes first: 0xBF starts with the bits 1, 0, 1 and 0x40 with 0, 1, 0. The
        // set bits after the third pixel are padding and must not show up in the result.
        b.pixels = {0xBF, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0};
        cases.push_back({"CoreHeader", b.build(),
                         bitmapOf(1, {{0, 1, 0}, {1, 0, 1}}, {}, {0x0000FF, 0x00FF00})});
    }
    {
        BmpBuilder b{.headerSize = 124, .width = 2, .height = 1, .bits = 24};
        b.pixels = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
        cases.push_back({"V5Header", b.build(), bitmapOf(24, {{0x030201, 0x060504}})});
    }
    {
        BmpBuilder b{.headerSize = 108, .bits = 16, .compression = 3};
        // In a 108-byte header the masks are part of the header, so the rows follow it directly;
        // after a 40-byte header they take 12 more bytes.
        b.masks = {0xF800, 0x07E0, 0x001F};
        b.pixels = {0x34, 0x12, 0, 0};
        cases.push_back({"V4HeaderMasksInside", b.build(), bitmapOf(16, {{0x1234}}, kMasks565)});
    }
    {
        BmpBuilder b{.bits = 16, .compression = 3};
        b.masks = {0x0F00, 0x00F0, 0x000F};
        b.pixels = {0x34, 0x12, 0, 0};
        cases.push_back({"MasksAfterInfoHeaderKept", b.build(),
                         bitmapOf(16, {{0x1234}}, ColourMasks{0x0F00, 0x00F0, 0x000F})});
    }
    // Masks that restate a plain layout give that layout, whatever header carries them.
    {
        BmpBuilder b{.bits = 16, .compression = 3};
        b.masks = {0x7C00, 0x03E0, 0x001F};
        // 0x9234 has its top bit set, which no mask covers; it is kept all the same.
        b.pixels = {0x34, 0x92, 0, 0};
        cases.push_back({"Masks555ArePlain", b.build(), bitmapOf(16, {{0x9234}})});
    }
    {
        BmpBuilder b{.headerSize = 124, .bits = 16, .compression = 3};
        // The fourth mask is alpha. It is accepted here because it overlaps no colour, unlike the
        // one refused as PlainMasksWithAlphaOverBlue.
        b.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
        b.pixels = {0x34, 0x92, 0, 0};
        cases.push_back({"Masks1555ArePlain", b.build(), bitmapOf(16, {{0x9234}})});
    }
    {
        // Compression 6 puts four masks behind the 40-byte header, where compression 3 puts three.
        BmpBuilder b{.bits = 32, .compression = 6};
        b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        b.pixels = {1, 2, 3, 4};
        cases.push_back({"AlphaBitFieldsArePlain", b.build(), bitmapOf(32, {{0x04030201}})});
    }
    {
        // As Paint.NET, GIMP and Windows write 32-bit files.
        BmpBuilder b{.headerSize = 124, .bits = 32, .compression = 3};
        b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        b.pixels = {1, 2, 3, 4};
        cases.push_back({"V5BitFieldsArePlain", b.build(), bitmapOf(32, {{0x04030201}})});
    }
    {
        BmpBuilder b{.headerSize = 108, .bits = 32, .compression = 3};
        b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
        b.pixels = {1, 2, 3, 4};
        cases.push_back(
            {"V4BitFieldsWithoutAlphaArePlain", b.build(), bitmapOf(32, {{0x04030201}})});
    }
    // The pixel offset is followed where the rows fit behind it, and otherwise not.
    {
        // The rows start at 60, not at 54 where the header ends; a decoder ignoring the offset
        // would return 0xEE bytes as pixels.
        BmpBuilder b{.width = 2, .bits = 24, .pixelOffset = 54 + 6};
        b.gap = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        b.pixels = {1, 2, 3, 4, 5, 6, 0, 0};
        cases.push_back({"GapBeforeTheRows", b.build(), bitmapOf(24, {{0x030201, 0x060504}})});
    }
    {
        BmpBuilder b{.width = 2, .bits = 4, .coloursUsed = 2, .pixelOffset = 54 + 8 + 4};
        b.palette = greys(2);
        b.gap = {0xEE, 0xEE, 0xEE, 0xEE};
        // The high nibble is the left pixel, so 0x10 gives 1, 0.
        b.pixels = {0x10, 0, 0, 0};
        cases.push_back({"GapAfterAShortTable", b.build(), bitmapOf(4, {{1, 0}}, {}, greys(2))});
    }
    {
        // An offset inside the table, or one the rows do not fit behind, is wrong.
        BmpBuilder b{.width = 2, .bits = 8, .coloursUsed = 2, .pixelOffset = 54 + 4};
        b.palette = greys(2);
        b.pixels = {1, 0, 0, 0};
        cases.push_back({"OffsetInsideTheTable", b.build(), bitmapOf(8, {{1, 0}}, {}, greys(2))});
        // The table ends at 62 and the file at 66. Offset 63 would need 67 bytes for the 4-byte
        // row, so the rows are taken from 62, as they are for offset 58 above.
        b.pixelOffset = 54 + 8 + 1;
        cases.push_back({"OffsetLeavingNoRoom", b.build(), bitmapOf(8, {{1, 0}}, {}, greys(2))});
    }
    {
        // An OS/2 table of 3 entries at 8 bits: the offset says where it ends.
        BmpBuilder b{.headerSize = 12, .width = 2, .bits = 8, .pixelOffset = 26 + 9};
        b.palette = {0x0000FF, 0x00FF00, 0xFF0000};
        b.pixels = {2, 1, 0, 0};
        cases.push_back({"CoreHeaderShortTable", b.build(),
                         bitmapOf(8, {{2, 1}}, {}, {0x0000FF, 0x00FF00, 0xFF0000})});
    }
    {
        BmpBuilder b{.width = 4,
                     .height = 2,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 2,
                     .pixelOffset = 54 + 8 + 2};
        b.palette = greys(2);
        b.gap = {0xEE, 0xEE};
        // A run of four 1s, end of line, a run of four 0s, end of bitmap. Were the gap read as
        // codes, 0xEE 0xEE would fill the bottom row with a run of 238 pixels.
        b.pixels = {4, 1, 0, 0, 4, 0, 0, 1};
        cases.push_back(
            {"Rle8AfterAGap", b.build(), bitmapOf(8, {{0, 0, 0, 0}, {1, 1, 1, 1}}, {}, greys(2))});
    }
    {
        BmpBuilder b{.width = 3, .bits = 4};
        b.palette = greys(16);
        // The F is the unused nibble of an odd width and must not be kept.
        b.pixels = {0x12, 0x3F, 0, 0};
        cases.push_back(
            {"ColoursUsedZeroMeansFullTable", b.build(), bitmapOf(4, {{1, 2, 3}}, {}, greys(16))});
    }
    {
        BmpBuilder b{.width = 2, .bits = 8, .coloursUsed = 2};
        b.palette = greys(2);
        // Index 7 has no table entry, yet the index is kept and the table stays at two colours;
        // only serialising pads it.
        b.pixels = {1, 7, 0, 0};
        cases.push_back({"ShortTable", b.build(), bitmapOf(8, {{1, 7}}, {}, greys(2))});
    }
    {
        BmpBuilder b{.bits = 24, .coloursUsed = 2};
        b.palette = greys(2);
        // The 8 bytes of table lie between the header and these bytes and have to be skipped, or
        // the pixel would be read from the table.
        b.pixels = {1, 2, 3, 0};
        cases.push_back(
            {"TableOfTrueColourImagePassedOver", b.build(), bitmapOf(24, {{0x030201}})});
    }
    {
        // Bottom row: a run of 3, then a literal of 3 whose last two pixels fall off the edge.
        // A delta to (1, 2) leaves row 1 empty; an end of line leaves the image at the top.
        BmpBuilder b{.width = 4, .height = 3, .bits = 8, .compression = 1, .coloursUsed = 4};
        b.palette = greys(4);
        // Literals are padded to an even length, so the 0 after 9 belongs to the literal; read as
        // a code, it would shift every later pair by one byte. The delta 1, 1 counts from the
        // start of row 1, where the end of line left off.
        b.pixels = {3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 1, 2, 4, 0, 0, 0, 1};
        cases.push_back({"Rle8", b.build(),
                         bitmapOf(8, {{0, 4, 4, 0}, {0, 0, 0, 0}, {5, 5, 5, 7}}, {}, greys(4))});
    }
    {
        // A run alternating two nibbles, a literal, a delta to (4, 1), a run of one, the end.
        BmpBuilder b{.width = 5, .height = 2, .bits = 4, .compression = 2, .coloursUsed = 2};
        b.palette = greys(2);
        // A literal's count is in pixels: 3 pixels take the two bytes 0x34 0x50, already even, so
        // no padding follows. The delta 1, 0 skips the fourth pixel, which stays 0.
        b.pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 0, 1, 0x60, 0, 1};
        cases.push_back(
            {"Rle4", b.build(), bitmapOf(4, {{3, 4, 5, 0, 6}, {1, 2, 1, 2, 1}}, {}, greys(2))});
    }
    {
        // A run far past the edge, then a delta above the top, then input ending without an
        // end-of-bitmap code: nothing is written outside, the rest stays 0.
        BmpBuilder b{.width = 2, .height = 2, .bits = 8, .compression = 1, .coloursUsed = 2};
        b.palette = greys(2);
        // The run of 255 fills the two pixels of the bottom row and must not wrap into the row
        // above. The delta then moves up 200 rows, so the final run of two lands nowhere.
        b.pixels = {255, 1, 0, 2, 0, 200, 2, 3};
        cases.push_back(
            {"RleClippedAndUnterminated", b.build(), bitmapOf(8, {{0, 0}, {1, 1}}, {}, greys(2))});
    }
    {
        // The input ends inside the top row: the bytes present are kept, the rest is 0.
        BmpBuilder b{.width = 2, .height = 2, .bits = 24};
        // The second row has 4 of its 8 bytes: one whole pixel and the lone byte 10, which becomes
        // the blue of the next pixel, 0x00000A.
        b.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10};
        cases.push_back({"TruncatedRows", b.build(),
                         bitmapOf(24, {{0x090807, 0x00000A}, {0x030201, 0x060504}})});
    }
    {
        // A negative height means that the first stored row is the top one; the picture itself is
        // 2 high.
        BmpBuilder b{.width = 1, .height = -2, .bits = 32};
        b.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        cases.push_back({"TopDown", b.build(), bitmapOf(32, {{0x04030201}, {0x08070605}})});
    }
    return cases;
}

TEST(BmpCodec, DecodesLayoutsAndEncodings) {
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBmp(c.file), c.expected);
    }
}

// Every prefix of a valid file decodes or fails with ImageFormatError; nothing else happens.
TEST(BmpCodec, EveryCutOfValidFilesDecodesOrFailsCleanly) {
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        // The bound is inclusive, so the uncut file is tried as well.
        for (size_t length = 0; length <= c.file.size(); ++length) {
            try {
                // The result does not matter here. An exception of another type is not caught
                // below and fails the test.
                decodeBmp(std::span(c.file).first(length));
            } catch (const ImageFormatError&) {
            }
        }
    }
}

TEST(BmpCodec, RefusesMalformedFilesWithAClearReason) {
    // Lets a case name just the field it spoils.
    const auto file = [](BmpBuilder b) { return b.build(); };
    const auto cut = [](std::vector<uint8_t> bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // Overwrites the header size, a little-endian number at offset 14, in a finished file. The
    // file stays small while the field claims almost 4 GiB.
    const auto withHeaderSize = [](std::vector<uint8_t> bytes, uint32_t size) {
        for (size_t i = 0; i < 4; ++i) {
            bytes[14 + i] = static_cast<uint8_t>(size >> (8 * i));
        }
        return bytes;
    };
    // Several cases sit at the edge of 32-bit arithmetic or of a limit. HugeImage needs 32768 *
    // 32769 * 4 bytes, which would wrap to just 131072 in 32 bits. OneBitOverThePixelLimit needs
    // only 8192 * 1025 bytes and is refused for its number of pixels. CutInMasks ends after 14 +
    // 40 + 8 bytes, so the third mask is absent.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // A part of the message, not all of it. It makes sure that the file is refused for the
        // fault the case is about and not for some other one.
        const char* reason;
    } cases[] = {
        {"NotBm", {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "BM"},
        {"OneByte", {'B'}, "BM"},
        {"TwoPlanes", file({.planes = 2}), "プレーン数"},
        {"HeaderSize20", file({.headerSize = 20}), "情報ヘッダの大きさ 20"},
        {"HeaderPastEnd", withHeaderSize(file({}), 0xFFFFFF00), "情報ヘッダ"},
        {"BitCount2", file({.bits = 2}), "ビット数 2"},
        {"BitCount0", file({.bits = 0}), "ビット数 0"},
        {"Rle8At24Bits", file({.bits = 24, .compression = 1}), "圧縮形式 1"},
        {"Rle4At8Bits", file({.bits = 8, .compression = 2}), "圧縮形式 2"},
        {"BitFieldsAt8Bits", file({.bits = 8, .compression = 3}), "圧縮形式 3"},
        {"Jpeg", file({.bits = 24, .compression = 4}), "圧縮形式 4"},
        {"WidthZero", file({.width = 0}), "幅 0"},
        {"WidthNegative", file({.width = -3}), "幅 -3"},
        {"CoreWidthZero", file({.headerSize = 12, .width = 0}), "幅 0"},
        {"HeightZero", file({.height = 0}), "高さ 0"},
        {"HeightMinimum", file({.height = INT32_MIN}), "高さ -2147483648"},
        {"TopDownRle", file({.height = -1, .bits = 8, .compression = 1, .coloursUsed = 1}), "RLE"},
        {"TooManyColours", file({.bits = 4, .coloursUsed = 17}), "使用色数 17"},
        {"HugeImage", file({.width = 32768, .height = 32769, .bits = 32}), "大きすぎます"},
        {"OneBitRowOfTwoGigapixels", file({.width = INT32_MAX, .height = 1, .bits = 1}),
         "大きすぎます"},
        {"OneBitOverThePixelLimit", file({.width = 65535, .height = 1025, .bits = 1}),
         "大きすぎます"},
        {"CutInInfoHeader", cut(file({}), 30), "途中で終わっています"},
        {"CutInMasks", cut(file({.bits = 16, .compression = 3, .masks = {0xF800, 0x07E0}}), 62),
         "マスク"},
        {"CutInColourTable", file({.bits = 8}), "カラーテーブル"},
        {"PlainMasksWithAlphaOverBlue",
         file({.headerSize = 56,
               .bits = 32,
               .compression = 3,
               .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x000000FF}}),
         "アルファマスク 0x000000FF"},
        {"HugeTableOfTrueColourImage", file({.bits = 24, .coloursUsed = 0xFFFFFFFF}),
         "カラーテーブル"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeBmp(c.bytes);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // The HugeImage file is nothing but its 14 + 40 header bytes, so the stated dimensions alone
    // lead to the refusal and the test needs no gigabytes of pixels.
    EXPECT_EQ(file({.width = 32768, .height = 32769, .bits = 32}).size(), 54u);
}

}  // namespace
}  // namespace kestrova
