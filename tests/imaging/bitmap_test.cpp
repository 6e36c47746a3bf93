/*
 * Pins down the pixel storage that the imaging code builds on: how long a row is, which sizes and
 * depths are accepted, where a pixel's bits lie and which colour a stored value stands for. Values
 * are raw and depend on the layout, whereas colours are 0xBBGGRR at every depth; setPixelValue and
 * pixelValue deal in the former, and colourOfValue leads from one to the other through the
 * palette, the channel masks or the default layout of the depth.
 */
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/error.h"

namespace kestrova {
namespace {

// Bits are rounded up to whole bytes and then to a multiple of 4: 33 pixels at 1 bit need 5 bytes
// and take 8, 3 pixels at 24 bits need 9 and take 12. Width is 64-bit, so INT64_MAX * 32 would
// overflow; it has to throw rather than wrap to a small length.
TEST(Bitmap, StrideIsRowLengthPaddedToFourBytes) {
    const struct {
        int64_t width;
        int bits;
        size_t expected;
    } cases[] = {
        {0, 24, 0}, {1, 1, 4},  {32, 1, 4}, {33, 1, 8}, {3, 4, 4},   {9, 4, 8},
        {5, 8, 8},  {1, 16, 4}, {3, 16, 8}, {1, 24, 4}, {3, 24, 12}, {5, 32, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stride(c.width, c.bits), c.expected) << c.width << " x " << c.bits;
    }
    EXPECT_THROW(stride(INT64_MAX, 32), ImageFormatError);
    EXPECT_THROW(stride(-1, 8), ImageFormatError);
}

// Covers a depth that is not supported, masks on a depth that takes none, negative sides, and a
// size whose byte count is far beyond the limit.
TEST(Bitmap, RefusesUnusableLayoutsAndOversizedBuffers) {
    EXPECT_THROW(Bitmap(1, 1, 2), ImageFormatError);
    EXPECT_THROW(Bitmap(1, 1, 24, kMasks565), ImageFormatError);
    EXPECT_THROW(Bitmap(-1, 1, 8), ImageFormatError);
    EXPECT_THROW(Bitmap(1, -1, 8), ImageFormatError);
    EXPECT_THROW(Bitmap(INT32_MAX, INT32_MAX, 32), ImageFormatError);
}

// One limit in pixels whatever the depth: a side over 65535 or more than 8192 x 8192 pixels is
// refused before anything is allocated, so a 1-bit header cannot claim more than a 32-bit one.
TEST(Bitmap, PixelLimitHoldsAtEveryDepth) {
    // The limit is 8192 * 8192 = 67108864 pixels. 65535 x 1024 is 67107840 and just fits, while
    // 65535 x 1025 is 67173375 and does not. The negative width has a negative product, which
    // would pass a test of the product alone, so each side must be checked too.
    const struct {
        int64_t width;
        int64_t height;
        bool accepted;
    } cases[] = {
        {65535, 1, true},      {1, 65535, true},     {65535, 1024, true}, {8192, 8192, true},
        {65536, 1, false},     {1, 65536, false},    {8193, 8192, false}, {65535, 1025, false},
        {INT32_MAX, 1, false}, {-8192, 8193, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.accepted) {
            EXPECT_NO_THROW(checkImageSize(c.width, c.height));
        } else {
            try {
                checkImageSize(c.width, c.height);
                ADD_FAILURE() << "no error";
            } catch (const ImageFormatError& e) {
                EXPECT_NE(std::string(e.what()).find("大きすぎます"), std::string::npos)
                    << e.what();
            }
            for (const int bits : {1, 4, 8, 16, 24, 32}) {
                // The constructor takes 32-bit sides, so a width that does not suit the cast is
                // left to checkImageSize alone. At 1 bit, 65536 x 1 would need only 8192 bytes and
                // must still be refused.
                if (c.width >= 0 && c.width <= INT32_MAX) {
                    EXPECT_THROW(
                        Bitmap(static_cast<int32_t>(c.width), static_cast<int32_t>(c.height), bits),
                        ImageFormatError);
                }
            }
        }
    }
    // 65535 bits round up to 8192 bytes. A height of 0 is accepted and gives an empty buffer, so
    // code that walks the pixels cannot count on a first row.
    EXPECT_EQ(Bitmap(65535, 1, 1).pixels().size(), size_t{8192});
    const Bitmap zeroHeight(65535, 0, 32);
    EXPECT_TRUE(zeroHeight.pixels().empty());
}

// Pixels of the top row land in the last stored row, leftmost pixel in the high bits.
TEST(Bitmap, PacksPixelValuesBottomUpAndMostSignificantFirst) {
    // The 1-bit row 1, 0, 1 becomes binary 10100000, 0xA0, and the 4-bit row A, 1, F becomes A1
    // F0. From 16 bits up, values are stored low byte first, so 0x1234 is 34 12.
    const struct {
        int bits;
        std::vector<uint32_t> topRow;
        std::vector<uint8_t> storedTopRow;
    } cases[] = {
        {1, {1, 0, 1}, {0xA0, 0, 0, 0}},
        {4, {0xA, 0x1, 0xF}, {0xA1, 0xF0, 0, 0}},
        {8, {1, 2, 3}, {1, 2, 3, 0}},
        {16, {0x1234, 0xFFFF, 1}, {0x34, 0x12, 0xFF, 0xFF, 1, 0, 0, 0}},
        {24, {0x112233}, {0x33, 0x22, 0x11, 0}},
        {32, {0xAABBCCDD}, {0xDD, 0xCC, 0xBB, 0xAA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto width = static_cast<int32_t>(c.topRow.size());
        Bitmap b(width, 2, c.bits);
        for (int32_t x = 0; x < width; ++x) {
            b.setPixelValue(x, 0, c.topRow[x]);
        }
        const auto pixels = b.pixels();
        ASSERT_EQ(pixels.size(), 2 * c.storedTopRow.size());
        // The first stored row is the bottom one, y = 1. It was never set, so it must be zero,
        // which shows both that new bitmaps start cleared and that writing the top row does not
        // spill over.
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + b.rowStride()),
                  std::vector<uint8_t>(b.rowStride(), 0));
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + b.rowStride(), pixels.end()),
                  c.storedTopRow);
        for (int32_t x = 0; x < width; ++x) {
            EXPECT_EQ(b.pixelValue(x, 0), c.topRow[x]);
            EXPECT_EQ(b.pixelValue(x, 1), 0u);
        }
    }
}

// Valid coordinates run from 0 to one less than the side, so 2 is already outside here, and a
// negative one must throw instead of wrapping to a large index.
TEST(Bitmap, RejectsCoordinatesOutside) {
    Bitmap b(2, 2, 8);
    EXPECT_THROW(b.pixelValue(2, 0), std::out_of_range);
    EXPECT_THROW(b.setPixelValue(0, -1, 0), std::out_of_range);
    EXPECT_THROW(b.row(2), std::out_of_range);
}

// Channels narrower than 8 bits are widened by repeating their high bits, so that full scale
// becomes 255: a 4-bit 1 turns into 0x11. Wider ones lose their low bits, and a 10-bit 0x3FF gives
// 0xFF. Without masks red is the highest channel, so 0x112233 reads as the colour 0x332211.
TEST(Bitmap, ColourOfValueByLayout) {
    const ColourMasks masks444{0x0F00, 0x00F0, 0x000F};
    const ColourMasks masksRgbx{0x000000FF, 0x0000FF00, 0x00FF0000};
    const ColourMasks masks10bit{0x3FF00000, 0x000FFC00, 0x000003FF};
    const struct {
        int bits;
        std::optional<ColourMasks> masks;
        uint32_t value;
        Colour expected;
    } cases[] = {
        {16, std::nullopt, 0x7FFF, kWhite},
        {16, std::nullopt, 0x8000, kBlack},  // the top bit of 5-5-5 is no channel
        {16, std::nullopt, 0x7C00, 0x0000FF},
        {16, std::nullopt, 0x0001, 0x080000},  // 5-bit 1 widens to (1 << 3) | (1 >> 2) = 8
        {16, std::nullopt, 0x0010, 0x840000},  // 5-bit 16 widens to 128 | 4 = 132
        {16, kMasks565, 0xF800, 0x0000FF},
        {16, kMasks565, 0x07E0, 0x00FF00},
        {16, kMasks565, 0x0020, 0x000400},  // 6-bit 1 widens to (1 << 2) | (1 >> 4) = 4
        {16, masks444, 0x0100, 0x000011},
        {24, std::nullopt, 0x112233, 0x332211},
        {32, std::nullopt, 0xAA112233, 0x332211},  // the 4th byte is never colour
        {32, masksRgbx, 0x00112233, 0x112233},
        {32, masks10bit, 0x3FF00000, 0x0000FF},
    };
    for (const auto& c : cases) {
        const Bitmap b(1, 1, c.bits, c.masks);
        EXPECT_EQ(b.colourOfValue(c.value), c.expected)
            << c.bits << " bits, value " << std::hex << c.value;
    }
    Bitmap indexed(1, 1, 8);
    indexed.setPalette({0x123456});
    EXPECT_EQ(indexed.colourOfValue(0), 0x123456u);
    EXPECT_EQ(indexed.colourOfValue(5), kBlack);  // beyond the table
    // An 8-bit pixel can address 256 entries, so a table of 257 is refused.
    EXPECT_THROW(indexed.setPalette(std::vector<Colour>(257)), std::invalid_argument);
}

// Having explicit masks matters, not only what they say: the last case spells out the channel
// order that a 32-bit bitmap has anyway and is still not writable, while the plain one is. At 16
// bits, kMasks565 is the one set of masks accepted here.
TEST(Bitmap, WritableLayouts) {
    EXPECT_TRUE(Bitmap(1, 1, 16).isWritableLayout());
    EXPECT_TRUE(Bitmap(1, 1, 16, kMasks565).is565());
    EXPECT_TRUE(Bitmap(1, 1, 16, kMasks565).isWritableLayout());
    EXPECT_FALSE(Bitmap(1, 1, 16, kMasks555).isWritableLayout());
    EXPECT_TRUE(Bitmap(1, 1, 32).isWritableLayout());
    EXPECT_FALSE(Bitmap(1, 1, 32, ColourMasks{0xFF0000, 0xFF00, 0xFF}).isWritableLayout());
}

}  // namespace
}  // namespace kestrova
