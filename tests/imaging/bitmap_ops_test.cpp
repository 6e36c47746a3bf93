#include "imaging/bitmap_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "../support/test_bitmaps.h"

namespace kestrova {
namespace {

const std::vector<Colour> kBlackRedWhite{kBlack, 0x0000FF, kWhite};

TEST(BitmapOps, ConvertTo32KeepsEveryColourWithFourthByteZero) {
    const Bitmap sources[] = {
        bitmapOf(4, {{0, 1, 2, 7}}, {}, kBlackRedWhite),  // 7 lies beyond the table: black
        bitmapOf(16, {{0x7FFF, 0x8000, 0x0210}}),
        bitmapOf(16, {{0xF800, 0x07E0, 0x0841}}, kMasks565),
        bitmapOf(24, {{0x123456, 0xFFFFFF}}),
        bitmapOf(32, {{0xAA123456, 0x00FFFFFF}}),
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.bitCount());
        const Bitmap out = convertTo32(source);
        ASSERT_EQ(out.bitCount(), 32);
        EXPECT_FALSE(out.masks());
        for (int32_t x = 0; x < source.width(); ++x) {
            EXPECT_EQ(out.pixelColour(x, 0), source.pixelColour(x, 0));
            EXPECT_EQ(out.pixelValue(x, 0) >> 24, 0u);
        }
    }
    EXPECT_EQ(convertTo32(bitmapOf(16, {{0xF800}}, kMasks565)).pixelValue(0, 0), 0x00FF0000u);
}

TEST(BitmapOps, ReduceToMaskResolvesTheKey) {
    // COLOR_BTNFACE is C0C0C0; a pixel one step off it is not transparent.
    const Bitmap mask =
        reduceToMask(bitmapOf(24, {{0xC0C0C0, 0xC0C0C1}, {0, 0xC0C0C0}}), systemColour(15));
    EXPECT_EQ(mask.bitCount(), 1);
    EXPECT_EQ(mask.palette(), (std::vector<Colour>{kBlack, kWhite}));
    EXPECT_EQ(valuesOf(mask), (PixelRows{{1, 0}, {0, 1}}));
    // Indexed pixels compare by colour, so two indices of the same colour both match.
    const Bitmap indexed = bitmapOf(8, {{0, 1, 2}}, {}, {kTeal, kWhite, kTeal});
    EXPECT_EQ(valuesOf(reduceToMask(indexed, kTeal)), (PixelRows{{1, 0, 1}}));
}

TEST(BitmapOps, MaskToOneBitTakesExactlyWhite) {
    const Bitmap grey = bitmapOf(8, {{1, 0, 2}}, {}, {kBlack, kWhite, 0x808080});
    EXPECT_EQ(valuesOf(maskToOneBit(grey)), (PixelRows{{1, 0, 0}}));
    const Bitmap trueColour = bitmapOf(24, {{0xFFFFFF, 0xFEFFFF}});
    EXPECT_EQ(valuesOf(maskToOneBit(trueColour)), (PixelRows{{1, 0}}));
    EXPECT_EQ(maskToOneBit(grey).palette(), (std::vector<Colour>{kBlack, kWhite}));
    // A 1-bit mask is used as it is, palette and all.
    const Bitmap oneBit = bitmapOf(1, {{1, 0, 1}}, {}, {kWhite, kBlack});
    EXPECT_EQ(maskToOneBit(oneBit), oneBit);
}

// Masks are made a row at a time; each bit must still say what the pixel's own colour says,
// at every depth and in rows whose pixels do not fill their last mask byte.
TEST(BitmapOps, MaskToOneBitAgreesWithEveryPixelsColour) {
    // A row of 13 pixels that repeats `values`, and a second row of them shifted by one.
    const auto rowsOf = [](const std::vector<uint32_t>& values) {
        PixelRows rows(2);
        for (size_t x = 0; x < 13; ++x) {
            rows[0].push_back(values[x % values.size()]);
            rows[1].push_back(values[(x + 1) % values.size()]);
        }
        return rows;
    };
    const Bitmap sources[] = {
        bitmapOf(1, rowsOf({1, 0, 0}), {}, {kBlack, kWhite}),
        bitmapOf(4, rowsOf({2, 0, 1, 2, 9}), {}, kBlackRedWhite),
        bitmapOf(8, rowsOf({2, 2, 1, 0, 200}), {}, kBlackRedWhite),
        bitmapOf(16, rowsOf({0x7FFF, 0xFFFF, 0x7FFE, 0})),
        bitmapOf(16, rowsOf({0xFFFF, 0xFFDF, 0x7FFF}), kMasks565),
        bitmapOf(24, rowsOf({0xFFFFFF, 0xFFFFFE, 0})),
        bitmapOf(32, rowsOf({0xFFFFFF, 0xFFFFFFFF, 0xFEFFFF})),
        bitmapOf(32, rowsOf({0xFFF00000, 0x000FFFFF, 0xFFFFFFFF}),
                 ColourMasks{0xFFC00000, 0x003FF800, 0x000007FF}),
    };
    for (const Bitmap& source : sources) {
        SCOPED_TRACE(source.bitCount());
        const Bitmap mask = maskToOneBit(source);
        ASSERT_EQ(mask.bitCount(), 1);
        for (int32_t y = 0; y < source.height(); ++y) {
            for (int32_t x = 0; x < source.width(); ++x) {
                EXPECT_EQ(mask.pixelValue(x, y), source.pixelColour(x, y) == kWhite ? 1u : 0u)
                    << x << ", " << y;
            }
        }
    }
}

TEST(BitmapOps, CopyRectCopiesValuesOrConvertsColours) {
    // Same layout and palette: raw values, even one beyond the table.
    Bitmap same(2, 1, 8);
    same.setPalette(kBlackRedWhite);
    copyRect(same, 0, 0, bitmapOf(8, {{9, 1}}, {}, kBlackRedWhite), 0, 0, 2, 1);
    EXPECT_EQ(valuesOf(same), (PixelRows{{9, 1}}));

    // True colour into an indexed target: the nearest table entry.
    Bitmap indexed(3, 1, 4);
    indexed.setPalette(kBlackRedWhite);
    copyRect(indexed, 0, 0, bitmapOf(24, {{0x101010, 0xE00000, 0xF0F0F0}}), 0, 0, 3, 1);
    EXPECT_EQ(valuesOf(indexed), (PixelRows{{0, 1, 2}}));

    // Different palettes at the same depth convert by colour too.
    Bitmap otherPalette(1, 1, 8);
    otherPalette.setPalette({kWhite, kBlack});
    copyRect(otherPalette, 0, 0, bitmapOf(8, {{0}}, {}, {kBlack}), 0, 0, 1, 1);
    EXPECT_EQ(otherPalette.pixelValue(0, 0), 1u);

    Bitmap rgb565(2, 1, 16, kMasks565);
    copyRect(rgb565, 0, 0, bitmapOf(32, {{0xFFFFFFFF, 0x00FF0000}}), 0, 0, 2, 1);
    EXPECT_EQ(valuesOf(rgb565), (PixelRows{{0xFFFF, 0xF800}}));
}

TEST(BitmapOps, CopyRectClipsToBothBitmaps) {
    const Bitmap source = bitmapOf(24, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const struct {
        int32_t dx, dy, sx, sy, w, h;
        PixelRows expected;
    } cases[] = {
        {-1, 2, 0, 0, 3, 3, {{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 0, 0}, {5, 6, 0, 0}}},
        {0, 0, -1, -1, 2, 2, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {2, 1, 1, 0, 9, 9, {{0, 0, 0, 0}, {0, 0, 2, 3}, {0, 0, 5, 6}, {0, 0, 8, 9}}},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX,
         PixelRows(4, std::vector<uint32_t>(4, 0))},
        {1, 1, 0, 0, 0, 3, PixelRows(4, std::vector<uint32_t>(4, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy);
        Bitmap target(4, 4, 24);
        copyRect(target, c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(valuesOf(target), c.expected);
    }
}

TEST(BitmapOps, NearestPaletteIndexPrefersTheLowestOnTies) {
    EXPECT_EQ(nearestPaletteIndex(std::vector<Colour>{kWhite, kBlack, kBlack}, kBlack), 1u);
    EXPECT_EQ(nearestPaletteIndex(std::vector<Colour>{rgb(2, 0, 0), rgb(0, 0, 0)}, rgb(1, 0, 0)),
              0u);
    EXPECT_EQ(nearestPaletteIndex(std::vector<Colour>{kBlack, kTeal, kWhite}, 0x707000), 1u);
    EXPECT_EQ(nearestPaletteIndex({}, kWhite), 0u);
}

TEST(BitmapOps, ValueOfColourByLayout) {
    const struct {
        int bits;
        std::optional<ColourMasks> masks;
        std::vector<Colour> palette;
        uint32_t white;
    } cases[] = {
        {1, std::nullopt, {kBlack, kWhite}, 1},
        {4, std::nullopt, kBlackRedWhite, 2},
        {16, std::nullopt, {}, 0x7FFF},
        {16, kMasks565, {}, 0xFFFF},
        {24, std::nullopt, {}, 0xFFFFFF},
        {32, std::nullopt, {}, 0xFFFFFF},
        {32, ColourMasks{0x3FF00000, 0x000FFC00, 0x000003FF}, {}, 0x3FCFF3FC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        Bitmap b(3, 2, c.bits, c.masks);
        b.setPalette(c.palette);
        EXPECT_EQ(valueOfColour(b, kWhite), c.white);
        EXPECT_EQ(valueOfColour(b, systemColour(5)), c.white);  // COLOR_WINDOW
        EXPECT_EQ(valueOfColour(b, kBlack), 0u);
        fill(b, kWhite);
        EXPECT_EQ(valuesOf(b), PixelRows(2, std::vector<uint32_t>(3, c.white)));
    }
}

// Packing a colour is the inverse of widening: every 16-bit value survives the round trip.
TEST(BitmapOps, SixteenBitValuesSurviveColourRoundTrip) {
    const Bitmap b555(1, 1, 16);
    const Bitmap b565(1, 1, 16, kMasks565);
    for (uint32_t v = 0; v < 0x10000; ++v) {
        if (v < 0x8000) {
            ASSERT_EQ(valueOfColour(b555, b555.colourOfValue(v)), v);
        }
        ASSERT_EQ(valueOfColour(b565, b565.colourOfValue(v)), v);
    }
}

}  // namespace
}  // namespace kestrova
