// Icons written by the icon writer read back into the entries they were written from, and icons
// recompiled from their entries keep every pixel's transparency.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../support/icon_builder.h"
#include "../support/icon_bytes.h"
#include "entries/icon_reader.h"
#include "icon/make_icon.h"
#include "imaging/bitmap.h"

namespace kestrova {
namespace {

TDataStruct bitmapEntry(int32_t width, int32_t height, int bits,
                        std::optional<ColourMasks> masks = {}, int16_t mode = tmMask) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(width, height, bits, masks);
    if (bits <= 8) {
        std::vector<Colour> palette;
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            palette.push_back((i * 0x0305F7u + 0x000F1Eu) & 0xFFFFFF);
        }
        entry.Bitmap.setPalette(palette);
    }
    std::ranges::copy(
        test::patternRows(width, height, bits, static_cast<uint8_t>(width + height + bits)),
        entry.Bitmap.pixels().begin());
    entry.Mask = Bitmap(width, height, 1);
    entry.Mask.setPalette({kBlack, kWhite});
    std::ranges::copy(test::patternRows(width, height, 1, static_cast<uint8_t>(bits)),
                      entry.Mask.pixels().begin());
    entry.TransMode = mode;
    // As an image of an icon file, which mode 2 writes back exactly as it was read.
    entry.ImageNumber = 1;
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
    AddData(original, "b", bitmapEntry(16, 16, 1));
    AddData(original, "c", bitmapEntry(256, 256, 1));
    AddData(original, "d", bitmapEntry(32, 32, 4));
    AddData(original, "e", bitmapEntry(48, 48, 8));
    AddData(original, "f", bitmapEntry(40, 40, 16));
    AddData(original, "g", bitmapEntry(24, 24, 16, kMasks565));
    AddData(original, "h", bitmapEntry(20, 20, 24));
    AddData(original, "i", bitmapEntry(256, 256, 32));
    AddData(original, "j", pngEntry(300, 7, 4));
    AddData(original, "k", bitmapEntry(16, 16, 24, {}, tmAlpha));
    AddData(original, "l", bitmapEntry(16, 16, 8, {}, tmCorner));
    // Sizes the directory cannot tell, which the images' own headers give.
    AddData(original, "m", bitmapEntry(32, 48, 4));
    AddData(original, "n", bitmapEntry(300, 5, 32));
    AddData(original, "o", bitmapEntry(7, 260, 8));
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

// What readers such as Pillow and icotool show of an icon image, pixel by pixel from the top, as
// 0xAABBGGRR: a 32-bit image's colours with its 4th bytes as alpha; any other image's colours,
// transparent (alpha 0) where the AND bit is set.
std::vector<uint32_t> looks(const Bitmap& image, const Bitmap& andMask) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const uint32_t alpha = image.bitCount() == 32     ? image.pixelValue(x, y) >> 24
                                   : andMask.pixelValue(x, y) ? 0x00
                                                              : 0xFF;
            pixels.push_back(image.pixelColour(x, y) | alpha << 24);
        }
    }
    return pixels;
}

// The look of a Dib before it is written into an icon; one without AND rows shows every pixel.
std::vector<uint32_t> looks(const test::Dib& dib) {
    Bitmap image(dib.width, dib.height, dib.bits);
    image.setPalette({dib.palette.begin(), dib.palette.end()});
    std::ranges::copy(dib.xorRows, image.pixels().begin());
    Bitmap andMask(dib.width, dib.height, 1);
    if (dib.hasAndRows) {
        std::ranges::copy(dib.andRows, andMask.pixels().begin());
    }
    return looks(image, andMask);
}

// Recompiling an icon, in the default modes or in the mask mode, gives every image the look it
// had: 32-bit images keep their own alpha, soft edges included (and an image without AND rows
// stays visible where its alpha says), 24-bit images come back as 32-bit ones whose alpha their
// AND mask gave, and images of sizes the directory cannot tell keep them.
TEST(IconRoundTrip, RecompiledIconsLookTheSame) {
    const auto alphaZero = [](std::vector<uint8_t> rows) {
        for (size_t i = 3; i < rows.size(); i += 4) {
            rows[i] = 0;
        }
        return rows;
    };
    test::Dib dibs[] = {
        test::Dib(16, 24),
        test::Dib(20, 32),  // the pattern fills the 4th bytes: soft alpha
        test::Dib(16, 32).withoutAndRows(),
        test::Dib(8, 32).withXorRows(alphaZero(test::patternRows(8, 8, 32, 3))),
        test::Dib(16, 8),
        test::Dib(16, 4).withHeight(24),
        test::Dib(300, 32).withHeight(2),
    };
    test::IconBuilder builder;
    for (test::Dib& dib : dibs) {
        dib.complete();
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
            SCOPED_TRACE(i);
            const test::ImageBlock stored = test::parseImageBlock(std::span(icon).subspan(
                test::u32At(icon, 6 + 16 * i + 12), test::u32At(icon, 6 + 16 * i + 8)));
            EXPECT_EQ(looks(stored.xorImage, stored.andMask), looks(dibs[i]));
        }
    }
}

}  // namespace
}  // namespace kestrova
