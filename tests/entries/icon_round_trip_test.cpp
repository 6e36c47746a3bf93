// Icons written by the icon writer read back into the entries they were written from, and icons
// recompiled from their entries keep every pixel's transparency.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../icon/icon_bytes.h"
#include "entries/icon_reader.h"
#include "icon/make_icon.h"
#include "icon_builder.h"
#include "imaging/bitmap.h"

namespace kestrova {
namespace {

TDataStruct bitmapEntry(int32_t side, int bits, std::optional<ColourMasks> masks = {},
                        int16_t mode = tmMask) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(side, side, bits, masks);
    if (bits <= 8) {
        std::vector<Colour> palette;
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            palette.push_back((i * 0x0305F7u + 0x000F1Eu) & 0xFFFFFF);
        }
        entry.Bitmap.setPalette(palette);
    }
    std::ranges::copy(test::patternRows(side, side, bits, static_cast<uint8_t>(side + bits)),
                      entry.Bitmap.pixels().begin());
    entry.Mask = Bitmap(side, side, 1);
    entry.Mask.setPalette({kBlack, kWhite});
    std::ranges::copy(test::patternRows(side, side, 1, static_cast<uint8_t>(bits)),
                      entry.Mask.pixels().begin());
    entry.TransMode = mode;
    return entry;
}

// The same 1-bit pixels, whatever colours the two tables give them.
void expectSameBits(const Bitmap& read, const Bitmap& expected) {
    EXPECT_EQ(read.width(), expected.width());
    EXPECT_EQ(read.height(), expected.height());
    EXPECT_EQ(read.bitCount(), 1);
    EXPECT_EQ(expected.bitCount(), 1);
    EXPECT_TRUE(std::ranges::equal(read.pixels(), expected.pixels()));
}

TDataStruct pngEntry(uint32_t width, uint32_t height, uint8_t colorBits) {
    TDataStruct entry;
    entry.DataType = kPngEntry;
    entry.TransMode = tmOriginal;
    entry.PngData = test::makePng(width, height, colorBits);
    entry.Png = PngImage::validate(entry.PngData);
    entry.Width = static_cast<uint16_t>(width);
    entry.Height = static_cast<uint16_t>(height);
    entry.ColorBits = colorBits;
    return entry;
}

TEST(IconRoundTrip, WrittenIconsReadBackIntoTheirEntries) {
    EntryList original;
    AddData(original, "a", pngEntry(24, 24, 32));
    AddData(original, "b", bitmapEntry(16, 1));
    AddData(original, "c", bitmapEntry(256, 1));
    AddData(original, "d", bitmapEntry(32, 4));
    AddData(original, "e", bitmapEntry(48, 8));
    AddData(original, "f", bitmapEntry(40, 16));
    AddData(original, "g", bitmapEntry(24, 16, kMasks565));
    AddData(original, "h", bitmapEntry(20, 24));
    AddData(original, "i", bitmapEntry(256, 32));
    AddData(original, "j", pngEntry(300, 7, 4));
    AddData(original, "k", bitmapEntry(16, 24, {}, tmAlpha));
    AddData(original, "l", bitmapEntry(16, 8, {}, tmCorner));
    const std::vector<uint8_t> icon = buildIcon(original);

    EntryList back;
    int counter = 0;
    readIconImages(icon, {"round.ico"}, back, counter);
    ASSERT_EQ(back.count(), original.count());
    EXPECT_EQ(counter, static_cast<int>(original.count()));

    for (size_t i = 0; i < back.count(); ++i) {
        SCOPED_TRACE(original.name(i));
        const TDataStruct& written = GetData(original, i);
        const TDataStruct& read = GetData(back, i);
        ASSERT_EQ(read.DataType, written.DataType);
        if (written.DataType == kPngEntry) {
            EXPECT_EQ(read.PngData, written.PngData);
            EXPECT_EQ(read.ColorBits, written.ColorBits);
            EXPECT_EQ(read.Width, written.Width);
            EXPECT_EQ(read.Height, written.Height);
            continue;
        }
        // What the writer stored: header, colour masks or table, XOR rows, AND rows.
        const test::ImageBlock stored = test::parseImageBlock(std::span(icon).subspan(
            test::u32At(icon, 6 + 16 * i + 12), test::u32At(icon, 6 + 16 * i + 8)));
        EXPECT_EQ(read.Bitmap, stored.xorImage);
        expectSameBits(read.Mask, stored.andMask);
        EXPECT_EQ(read.MaskSize, written.MaskSize);
        if (written.TransMode == tmMask) {
            // Stored unchanged: the very bitmap and mask bits come back.
            EXPECT_EQ(read.Bitmap, written.Bitmap);
            expectSameBits(read.Mask, written.Mask);
        }
        // The set bits are transparent: black in the alpha mask of a 24-bit or 32-bit image
        // (none here has colour masks), white in the transparency mask of the others.
        const std::vector<Colour> setBitBlack = {kWhite, kBlack}, setBitWhite = {kBlack, kWhite};
        EXPECT_EQ(read.Mask.palette(), read.Bitmap.bitCount() >= 24 ? setBitBlack : setBitWhite);
    }

    // Read as masks (field 1 = 2), the entries write the same icon again.
    EntryList again;
    readIconImages(icon, {"round.ico", "2"}, again, counter);
    EXPECT_EQ(buildIcon(again), icon);
}

// Per pixel, rows from the top: '1' transparent, '0' opaque, '?' neither. A 32-bit image shows
// what its alpha says, other images what their AND bits say.
std::string transparency(const Bitmap& image, const Bitmap& andMask) {
    std::string text;
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            if (image.bitCount() != 32) {
                text += andMask.pixelValue(x, y) == 1 ? '1' : '0';
                continue;
            }
            const uint32_t alpha = image.pixelValue(x, y) >> 24;
            text += alpha == 0 ? '1' : alpha == 0xFF ? '0' : '?';
        }
    }
    return text;
}

// Recompiling an icon keeps every pixel's transparency: with the default modes, in which 24-bit
// and 32-bit images take their AND mask as alpha mask and come back as 32-bit images with alpha
// 0 exactly where the AND bit was set, and with the mask mode, which keeps the AND bits.
TEST(IconRoundTrip, RecompiledIconsKeepEachPixelsTransparency) {
    test::Dib dibs[] = {test::Dib(16, 24), test::Dib(20, 32), test::Dib(16, 8)};
    test::IconBuilder builder;
    std::vector<std::string> expected;
    for (test::Dib& dib : dibs) {
        dib.complete();
        Bitmap andMask(dib.width, dib.width, 1);
        std::ranges::copy(dib.andRows, andMask.pixels().begin());
        expected.push_back(transparency(andMask, andMask));  // the AND bits alone
        if (dib.bits == 32) {
            // As in the icons of other tools, the alpha agrees with the AND mask.
            Bitmap image(dib.width, dib.width, 32);
            std::ranges::copy(dib.xorRows, image.pixels().begin());
            for (int32_t y = 0; y < dib.width; ++y) {
                for (int32_t x = 0; x < dib.width; ++x) {
                    const uint32_t alpha = andMask.pixelValue(x, y) == 1 ? 0x00 : 0xFF;
                    image.setPixelValue(x, y, (image.pixelValue(x, y) & 0xFFFFFF) | alpha << 24);
                }
            }
            dib.xorRows.assign(image.pixels().begin(), image.pixels().end());
        }
        builder.addDib(dib, static_cast<uint8_t>(dib.width));
    }
    const std::vector<uint8_t> original = builder.build();

    for (const std::vector<std::string>& fields :
         {std::vector<std::string>{"old.ico"}, std::vector<std::string>{"old.ico", "2"}}) {
        SCOPED_TRACE(fields.size() == 1 ? "default modes" : "mask mode");
        EntryList list;
        int counter = 0;
        readIconImages(original, fields, list, counter);
        const std::vector<uint8_t> icon = buildIcon(list);
        ASSERT_EQ(test::u16At(icon, 4), std::size(dibs));
        for (size_t i = 0; i < std::size(dibs); ++i) {
            SCOPED_TRACE(dibs[i].bits);
            const test::ImageBlock stored = test::parseImageBlock(std::span(icon).subspan(
                test::u32At(icon, 6 + 16 * i + 12), test::u32At(icon, 6 + 16 * i + 8)));
            EXPECT_EQ(transparency(stored.xorImage, stored.andMask), expected[i]);
        }
    }
}

}  // namespace
}  // namespace kestrova
