// Icons written by the icon writer read back into the entries they were written from.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "entries/icon_reader.h"
#include "icon/make_icon.h"
#include "icon_builder.h"
#include "imaging/bitmap.h"

namespace kestrova {
namespace {

uint32_t u32At(std::span<const uint8_t> bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

// Colour-table entries are stored blue, green, red, 0.
std::vector<Colour> storedTable(std::span<const uint8_t> table) {
    std::vector<Colour> colours;
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        colours.push_back(rgb(table[at + 2], table[at + 1], table[at]));
    }
    return colours;
}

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
        const std::span<const uint8_t> data =
            std::span(icon).subspan(u32At(icon, 6 + 16 * i + 12), u32At(icon, 6 + 16 * i + 8));
        const int bits = data[14];
        const size_t side = written.Bitmap.width();
        const size_t tableBytes = (u32At(data, 16) == 3 ? 12 : 0) + 4 * u32At(data, 32);
        const size_t xorBytes = (side * bits + 31) / 32 * 4 * side;
        const auto xorRows = data.subspan(40 + tableBytes, xorBytes);
        const auto andRows = data.last(static_cast<size_t>(written.MaskSize));
        EXPECT_EQ(read.Bitmap.bitCount(), bits);
        EXPECT_EQ(read.Bitmap.palette(), storedTable(data.subspan(40, 4 * u32At(data, 32))));
        EXPECT_TRUE(std::ranges::equal(read.Bitmap.pixels(), xorRows));
        EXPECT_TRUE(std::ranges::equal(read.Mask.pixels(), andRows));
        EXPECT_EQ(read.MaskSize, written.MaskSize);
        if (written.TransMode == tmMask) {
            // Stored unchanged: the very bitmap and mask come back.
            EXPECT_EQ(read.Bitmap, written.Bitmap);
            EXPECT_TRUE(std::ranges::equal(read.Mask.pixels(), written.Mask.pixels()));
        }
    }

    // Read as masks (field 1 = 2), the entries write the same icon again.
    EntryList again;
    readIconImages(icon, {"round.ico", "2"}, again, counter);
    EXPECT_EQ(buildIcon(again), icon);
}

}  // namespace
}  // namespace kestrova
