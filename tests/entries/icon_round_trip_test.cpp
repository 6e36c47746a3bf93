// Icons written by the icon writer read back into the entries they were written from.

#include <gtest/gtest.h>

#include <optional>
#include <span>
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
        EXPECT_EQ(read.Mask, stored.andMask);
        EXPECT_EQ(read.MaskSize, written.MaskSize);
        if (written.TransMode == tmMask) {
            // Stored unchanged: the very bitmap and mask come back.
            EXPECT_EQ(read.Bitmap, written.Bitmap);
            EXPECT_EQ(read.Mask, written.Mask);
        }
    }

    // Read as masks (field 1 = 2), the entries write the same icon again.
    EntryList again;
    readIconImages(icon, {"round.ico", "2"}, again, counter);
    EXPECT_EQ(buildIcon(again), icon);
}

}  // namespace
}  // namespace kestrova
