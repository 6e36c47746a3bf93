#include "icon/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../support/icon_bytes.h"
#include "../support/test_bitmaps.h"
#include "base/error.h"

namespace kestrova {
namespace {

using test::ImageBlock;
using test::parseImageBlock;

constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kMagenta = 0xFF00FF;

struct Layout {
    const char* name;
    int bits;
    std::optional<ColourMasks> masks;
    bool alpha = true;  // 32 bits: whether the 4th bytes hold anything but 0
};

const Layout kLayouts[] = {
    {"1", 1, {}},
    {"4", 4, {}},
    {"8", 8, {}},
    {"5-5-5", 16, {}},
    {"5-6-5", 16, kMasks565},
    {"24", 24, {}},
    {"32", 32, {}},
    {"32 without alpha", 32, {}, false},
};

// The 5 x 3 test picture by colour, rows from the top. Its top-left pixel is green; red is the
// tmColor key. Five columns leave unused bits and padding in every layout.
constexpr Colour kPicture[3][5] = {
    {kGreen, kRed, kWhite, kBlack, kRed},
    {kRed, kGreen, kGreen, kWhite, kBlack},
    {kBlack, kRed, kWhite, kGreen, kRed},
};

uint32_t storedValue(const Layout& layout, Colour colour, int32_t x) {
    const uint32_t r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    switch (layout.bits) {
        case 1:  // table {black, red}: green falls to black, white to red
            return colour == kRed || colour == kWhite ? 1 : 0;
        case 4:
        case 8:  // table {black, red, green, white}
            return colour == kBlack ? 0 : colour == kRed ? 1 : colour == kGreen ? 2 : 3;
        case 16:
            if (layout.masks) {
                return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            }
            // The spare top bit, set in column 0, is no part of the colour and must survive.
            return (x == 0 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        default: {
            const uint32_t value = b | g << 8 | r << 16;
            // The 4th byte of a 32-bit pixel is no part of its colour: an alpha that must survive.
            return layout.bits == 32 && layout.alpha
                       ? value | (0x10u * static_cast<uint32_t>(x + 1)) << 24
                       : value;
        }
    }
}

Bitmap picture(const Layout& layout) {
    Bitmap bitmap(5, 3, layout.bits, layout.masks);
    if (layout.bits == 1) {
        bitmap.setPalette({kBlack, kRed});
    } else if (layout.bits <= 8) {
        bitmap.setPalette({kBlack, kRed, kGreen, kWhite});
    }
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            bitmap.setPixelValue(x, y, storedValue(layout, kPicture[y][x], x));
        }
    }
    return bitmap;
}

// A 24-bit alpha mask: white, black and (red 99, green 66, blue 33) in turn, alpha FF, 00, 66.
Bitmap alphaMask(int32_t width, int32_t height) {
    const Colour shades[] = {kWhite, kBlack, rgb(0x99, 0x66, 0x33)};
    Bitmap mask(width, height, 24);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Colour c = shades[(x + y) % 3];
            mask.setPixelValue(x, y, blueOf(c) | greenOf(c) << 8 | uint32_t{redOf(c)} << 16);
        }
    }
    return mask;
}

// What a transparent pixel's stored value becomes: channel bits 0 (and the 4th byte at 32 bits),
// the 5-5-5 top bit kept, and in these indexed tables index 0, which is black.
uint32_t clearedValue(const Layout& layout, uint32_t value) {
    return layout.bits == 16 && !layout.masks ? value & 0x8000 : 0;
}

struct Composed {
    EntryImageSize size;
    ImageBlock block;
};

// Measures and composes as the writer does, checking that the block is appended after what the
// buffer held, is exactly as long as measured, and is appended after the one progress call.
Composed compose(TDataStruct& entry) {
    Composed result;
    result.size = MeasureEntryImage(entry);
    WorkImages work;
    std::vector<uint8_t> out{0xAA};
    int calls = 0;
    ComposeEntryImage(entry, work, out, [&] {
        ++calls;
        EXPECT_EQ(out.size(), 1u) << "bytes appended before the progress call";
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out.size() - 1, result.size.bytes);
    result.block = parseImageBlock(std::span<const uint8_t>(out).subspan(1));
    EXPECT_EQ(result.block.length, result.size.bytes);
    return result;
}

TEST(ComposeEntryImage, EveryModeAtEveryDepth) {
    // 7 and -3 are modes only a list line gives: they leave the image as tmOriginal does. Each
    // entry comes from a bitmap file, and again as the image of an icon file (ImageNumber 1).
    const int16_t modes[] = {tmCorner, tmColor, tmMask, tmAlpha, tmOriginal, 7, -3};
    for (const Layout& layout : kLayouts) {
        for (const int16_t mode : modes) {
            for (const uint16_t imageNumber : {uint16_t{0}, uint16_t{1}}) {
                SCOPED_TRACE(std::string("layout ") + layout.name + ", mode " +
                             std::to_string(mode) + ", image number " +
                             std::to_string(imageNumber));
                TDataStruct entry;
                entry.ImageNumber = imageNumber;
                entry.Bitmap = picture(layout);
                entry.Mask = mode == tmMask ? diagonalMask(5, 3, 2) : alphaMask(5, 3);
                entry.TransMode = mode;
                entry.TransColor = kRed;
                const Bitmap source = entry.Bitmap;
                const Bitmap mask = entry.Mask;

                const Composed c = compose(entry);
                const ImageBlock& b = c.block;
                const int bits = mode == tmAlpha ? 32 : layout.bits;
                EXPECT_EQ(c.size.bitCount, bits);
                EXPECT_EQ(entry.MaskSize, 12);
                EXPECT_EQ(b.width, 5);
                EXPECT_EQ(b.heightField, 6);
                ASSERT_EQ(b.bitCount, bits);
                EXPECT_EQ(b.imageSize, stride(5, bits) * 3);
                const bool masks565 = bits == 16 && layout.masks;
                EXPECT_EQ(b.compression, masks565 ? 3u : 0u);
                if (masks565) {
                    EXPECT_EQ(b.colourMasks, (std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}));
                }
                if (bits <= 8) {
                    EXPECT_EQ(b.coloursUsed, 1u << bits);
                    std::vector<Colour> table = source.palette();
                    table.resize(size_t{1} << bits, kBlack);
                    EXPECT_EQ(b.table, table);
                } else {
                    EXPECT_EQ(b.coloursUsed, 0u);
                }

                for (int32_t y = 0; y < 3; ++y) {
                    // Bits after the last pixel of a row and the row's padding are 0.
                    EXPECT_EQ(b.andMask.row(y)[0] & 0x07, 0);
                    EXPECT_EQ(b.andMask.row(y)[1] | b.andMask.row(y)[2] | b.andMask.row(y)[3], 0);
                    for (int32_t x = 0; x < 5; ++x) {
                        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
                        const Colour colour = source.pixelColour(x, y);
                        bool transparent = false;
                        if (mode == tmCorner) {
                            transparent = colour == source.pixelColour(0, 0);
                        } else if (mode == tmColor) {
                            transparent = colour == kRed;
                        } else if (mode == tmMask) {
                            transparent = mask.pixelValue(x, y) == 1;
                        }
                        EXPECT_EQ(b.andMask.pixelValue(x, y), transparent ? 1u : 0u);
                        if (mode == tmAlpha) {
                            EXPECT_EQ(b.xorImage.pixelColour(x, y), colour);
                            EXPECT_EQ(b.xorImage.pixelValue(x, y) >> 24,
                                      greenOf(mask.pixelColour(x, y)));
                        } else {
                            // An icon file's own image in tmMask is written exactly as it was read;
                            // otherwise transparent pixels are cleared, and a 32-bit image without
                            // alpha gets alpha FF where it shows.
                            const bool asRead = mode == tmMask && imageNumber != 0;
                            const uint32_t value = source.pixelValue(x, y);
                            const uint32_t shown = layout.bits == 32 && !layout.alpha && !asRead
                                                       ? value | 0xFF000000
                                                       : value;
                            EXPECT_EQ(b.xorImage.pixelValue(x, y),
                                      transparent && !asRead ? clearedValue(layout, value) : shown);
                        }
                    }
                }
            }
        }
    }
}

TEST(ComposeEntryImage, SmallTwentyFourBitCornerImageByteForByte) {
    // Top row magenta, red; bottom row magenta, green. The top-left magenta is transparent.
    TDataStruct entry;
    entry.Bitmap = Bitmap(2, 2, 24);
    entry.Bitmap.setPixelValue(0, 0, 0xFF00FF);
    entry.Bitmap.setPixelValue(1, 0, 0xFF0000);  // stored as blue, green, red: 00 00 FF
    entry.Bitmap.setPixelValue(0, 1, 0xFF00FF);
    entry.Bitmap.setPixelValue(1, 1, 0x00FF00);
    MeasureEntryImage(entry);
    WorkImages work;
    std::vector<uint8_t> out;
    ComposeEntryImage(entry, work, out, {});
    const std::vector<uint8_t> expected = {
        0x28, 0, 0, 0, 2,    0,    0, 0, 4, 0, 0, 0, 1, 0, 24, 0,  // size, width, 2 x height, bits
        0,    0, 0, 0, 16,   0,    0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  // compression, image size
        0,    0, 0, 0, 0,    0,    0, 0,                           // colours used, important
        0,    0, 0, 0, 0xFF, 0,    0, 0,                           // XOR bottom row
        0,    0, 0, 0, 0,    0xFF, 0, 0,                           // XOR top row
        0x80, 0, 0, 0, 0x80, 0,    0, 0,                           // AND rows, bottom first
    };
    EXPECT_EQ(out, expected);
    EXPECT_EQ(entry.MaskSize, 8);
}

TEST(ComposeEntryImage, CornerPicksTheKeyPixel) {
    // Each corner of a 4 x 3 image has a colour of its own; a Corner outside 0 to 3 means the
    // top-left corner. Corner 1 is the first pixel of the first stored row.
    const struct {
        int16_t corner;
        int32_t x, y;
    } cases[] = {{0, 0, 0}, {1, 0, 2}, {2, 3, 0}, {3, 3, 2}, {4, 0, 0}, {-1, 0, 0}, {258, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Corner " + std::to_string(c.corner));
        TDataStruct entry;
        entry.Bitmap = Bitmap(4, 3, 24);
        entry.Bitmap.setPixelValue(0, 0, 0x000011);
        entry.Bitmap.setPixelValue(0, 2, 0x000022);
        entry.Bitmap.setPixelValue(3, 0, 0x000033);
        entry.Bitmap.setPixelValue(3, 2, 0x000044);
        entry.Corner = c.corner;
        const ImageBlock b = compose(entry).block;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                const bool corner = (x == 0 || x == 3) && (y == 0 || y == 2);
                const bool key = x == c.x && y == c.y;
                // The other corners keep their colour; the plain black pixels are opaque too.
                EXPECT_EQ(b.andMask.pixelValue(x, y), key ? 1u : 0u) << x << ", " << y;
                if (corner && !key) {
                    EXPECT_NE(b.xorImage.pixelValue(x, y), 0u);
                }
            }
        }
    }
}

// The classic 16-colour table: black at 0, teal at 6, white at 15.
std::vector<Colour> standardSixteen() {
    return {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
            0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
}

TEST(ComposeEntryImage, FourBitTealBecomesIndexZeroAndTransparent) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(16, 16, 4);
    entry.Bitmap.setPalette(standardSixteen());
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            entry.Bitmap.setPixelValue(x, y, static_cast<uint32_t>(x + y) % 16);
        }
    }
    entry.TransMode = tmColor;  // TransColor keeps its default, teal
    const Bitmap source = entry.Bitmap;
    const Composed c = compose(entry);
    EXPECT_EQ(c.size.bytes, 296u);  // 40 + 64 colour table + 128 XOR + 64 AND
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool teal = source.pixelValue(x, y) == 6;
            EXPECT_EQ(c.block.andMask.pixelValue(x, y), teal ? 1u : 0u);
            EXPECT_EQ(c.block.xorImage.pixelValue(x, y), teal ? 0u : source.pixelValue(x, y));
        }
    }
}

TEST(ComposeEntryImage, IndexedTransparentPixelsTakeABlackEntry) {
    // Windows draws a transparent pixel as the screen XOR its table colour, so its entry must be
    // exactly black. The first black entry serves as it stands (a short table's padding too),
    // and such tables are written unchanged. A full table without black has the entry that no
    // visible pixel uses and is nearest to black (here 101010 at 4, not the visible one at 3)
    // turned black in the written table. Visible pixels keep their indices. The red pixel is
    // transparent as the key colour, and as the set bit of a bitmap file's mask.
    const std::vector<Colour> noBlack = {kWhite,   kRed,     0x202020, 0x101010, 0x101010, 0x303030,
                                         0x404040, 0x505050, 0x606060, 0x707070, 0x808080, 0x909090,
                                         0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0};
    std::vector<Colour> noBlackWritten = noBlack;
    noBlackWritten[4] = kBlack;
    const struct {
        const char* name;
        std::vector<Colour> table;
        uint32_t redIndex;
        uint32_t expectedIndex;
        std::vector<Colour> written;
    } cases[] = {
        {"black at 1 and 3",
         {kWhite, kBlack, kRed, kBlack},
         2,
         1,
         {kWhite, kBlack, kRed, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,
          kBlack, kBlack, kBlack, kBlack, kBlack}},
        {"short table padded with black",
         {kWhite, kRed},
         1,
         2,
         {kWhite, kRed, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,
          kBlack, kBlack, kBlack, kBlack, kBlack}},
        {"full table without black", noBlack, 1, 4, noBlackWritten},
    };
    for (const auto& c : cases) {
        for (const int16_t mode : {tmColor, tmMask}) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            TDataStruct entry;
            entry.Bitmap = Bitmap(4, 1, 4);
            entry.Bitmap.setPalette(c.table);
            for (int32_t x = 0; x < 4; ++x) {
                entry.Bitmap.setPixelValue(x, 0, static_cast<uint32_t>(x));
            }
            entry.TransMode = mode;
            entry.TransColor = kRed;
            entry.Mask = Bitmap(4, 1, 1);
            entry.Mask.setPixelValue(static_cast<int32_t>(c.redIndex), 0, 1);
            const ImageBlock b = compose(entry).block;
            for (int32_t x = 0; x < 4; ++x) {
                const bool red = static_cast<uint32_t>(x) == c.redIndex;
                EXPECT_EQ(b.andMask.pixelValue(x, 0), red ? 1u : 0u);
                EXPECT_EQ(b.xorImage.pixelValue(x, 0), red ? c.expectedIndex : uint32_t(x));
            }
            EXPECT_EQ(b.table, c.written);
            EXPECT_EQ(entry.Bitmap.palette(), c.table) << "the entry's own table changed";
        }
    }
}

TEST(ComposeEntryImage, ThirtyTwoBitPixelsAsWritten) {
    // Three pixels, red, green and blue, with the given 4th bytes; red is the corner's and the
    // given colour, and the one set bit of the mask. Readers that take the 4th bytes as alpha and
    // Windows, which ignores them where all are 0 and then uses the AND mask, must see the same:
    // a transparent pixel is written 0 with its alpha, and an image whose shown pixels have no
    // alpha gets alpha FF there. Other alphas are kept, and an icon file's own image in tmMask is
    // written as it was read. Values are 0xAARRGGBB; 7 is a mode only a list line gives.
    const struct {
        const char* name;
        int16_t mode;
        uint16_t imageNumber;
        std::vector<uint32_t> alphas, written, andBits;
    } cases[] = {
        {"no alpha, corner", tmCorner, 0, {0, 0, 0}, {0, 0xFF00FF00, 0xFF0000FF}, {1, 0, 0}},
        {"no alpha, colour", tmColor, 0, {0, 0, 0}, {0, 0xFF00FF00, 0xFF0000FF}, {1, 0, 0}},
        {"no alpha, mask", tmMask, 0, {0, 0, 0}, {0, 0xFF00FF00, 0xFF0000FF}, {1, 0, 0}},
        {"no alpha, original",
         tmOriginal,
         0,
         {0, 0, 0},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
         {0, 0, 0}},
        {"no alpha, mode 7", 7, 0, {0, 0, 0}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0, 0, 0}},
        {"no alpha, mask of an icon's image",
         tmMask,
         1,
         {0, 0, 0},
         {0x00FF0000, 0x0000FF00, 0x000000FF},
         {1, 0, 0}},
        {"no alpha, corner of an icon's image",
         tmCorner,
         1,
         {0, 0, 0},
         {0, 0xFF00FF00, 0xFF0000FF},
         {1, 0, 0}},
        {"alpha, corner", tmCorner, 0, {0x80, 0x40, 0}, {0, 0x4000FF00, 0x000000FF}, {1, 0, 0}},
        {"alpha, colour", tmColor, 0, {0x80, 0x40, 0}, {0, 0x4000FF00, 0x000000FF}, {1, 0, 0}},
        {"alpha, mask", tmMask, 0, {0x80, 0x40, 0}, {0, 0x4000FF00, 0x000000FF}, {1, 0, 0}},
        {"alpha, original",
         tmOriginal,
         0,
         {0x80, 0x40, 0},
         {0x80FF0000, 0x4000FF00, 0x000000FF},
         {0, 0, 0}},
        {"alpha, mask of an icon's image",
         tmMask,
         1,
         {0x80, 0x40, 0},
         {0x80FF0000, 0x4000FF00, 0x000000FF},
         {1, 0, 0}},
        // The alpha lies only under the set AND bit: what shows has none.
        {"alpha where transparent only",
         tmCorner,
         0,
         {0x80, 0, 0},
         {0, 0xFF00FF00, 0xFF0000FF},
         {1, 0, 0}},
    };
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(3, 1, 32);
        for (int32_t x = 0; x < 3; ++x) {
            entry.Bitmap.setPixelValue(x, 0, colours[x] | c.alphas[static_cast<size_t>(x)] << 24);
        }
        entry.Mask = Bitmap(3, 1, 1);
        entry.Mask.setPixelValue(0, 0, 1);
        entry.TransMode = c.mode;
        entry.TransColor = kRed;
        entry.ImageNumber = c.imageNumber;
        const ImageBlock b = compose(entry).block;
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(b.xorImage.pixelValue(x, 0), c.written[static_cast<size_t>(x)]) << x;
            EXPECT_EQ(b.andMask.pixelValue(x, 0), c.andBits[static_cast<size_t>(x)]) << x;
        }
    }
}

TEST(ComposeEntryImage, AlphaZeroEverywhereHidesThroughTheAndMask) {
    // Windows ignores an alpha that is 0 everywhere and draws through the AND mask and the
    // colours: such an image gets every AND bit set and black colours. Any other alpha, however
    // small, keeps the image as it was, with an AND mask that hides nothing.
    for (const Colour secondMaskPixel : {kBlack, rgb(0, 1, 0)}) {
        SCOPED_TRACE(secondMaskPixel);
        TDataStruct entry;
        entry.Bitmap = Bitmap(2, 1, 24);
        entry.Bitmap.setPixelValue(0, 0, 0xFF0000);
        entry.Bitmap.setPixelValue(1, 0, 0xFF0000);
        entry.Mask = Bitmap(2, 1, 24);
        entry.Mask.setPixelValue(1, 0, uint32_t{greenOf(secondMaskPixel)} << 8);
        entry.TransMode = tmAlpha;
        const ImageBlock b = compose(entry).block;
        const bool hidden = secondMaskPixel == kBlack;
        EXPECT_EQ(b.andMask.row(0)[0], hidden ? 0xC0 : 0x00) << "padding bits stay 0";
        EXPECT_EQ(b.xorImage.pixelValue(0, 0), hidden ? 0u : 0xFF0000u);
        EXPECT_EQ(b.xorImage.pixelValue(1, 0), hidden ? 0u : 0x01FF0000u);
    }
}

TEST(ComposeEntryImage, KeyColoursAreComparedAsResolvedColours) {
    // A system colour resolves through the fixed table (button face is C0C0C0); a 16-bit pixel
    // matches only a key equal to its colour widened to 8 bits a channel, so teal (80 80 00)
    // misses the 5-5-5 pixel 0 16 16, whose colour is 84 84 00.
    const uint32_t grey24 = 0xC0C0C0;
    const uint32_t nearTeal555 = 16u << 5 | 16u;
    const struct {
        const char* name;
        int bits;
        uint32_t pixel;
        Colour key;
        bool transparent;
    } cases[] = {
        {"system colour", 24, grey24, systemColour(15), true},
        {"system colour another", 24, grey24, systemColour(5), false},
        {"5-5-5 teal", 16, nearTeal555, kTeal, false},
        {"5-5-5 widened", 16, nearTeal555, 0x848400, true},
        {"5-5-5 top bit", 16, 0x8000u | nearTeal555, 0x848400, true},
        {"-5 names no system colour: black", 24, 0x000000, static_cast<Colour>(-5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(2, 1, c.bits);
        entry.Bitmap.setPixelValue(0, 0, c.pixel);
        entry.Bitmap.setPixelValue(1, 0, 0x0001);
        entry.TransMode = tmColor;
        entry.TransColor = c.key;
        const ImageBlock b = compose(entry).block;
        EXPECT_EQ(b.andMask.pixelValue(0, 0), c.transparent ? 1u : 0u);
        EXPECT_EQ(b.andMask.pixelValue(1, 0), 0u);
    }
}

TEST(ComposeEntryImage, SixteenBitImagesFindTheKeyColourOfEveryValue) {
    // 256 x 256 pixels holding every 16-bit value once; in 5-5-5 two values (top bit clear and
    // set) share each colour.
    for (const Layout& layout : {kLayouts[3], kLayouts[4]}) {
        SCOPED_TRACE(layout.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(256, 256, 16, layout.masks);
        for (int32_t y = 0; y < 256; ++y) {
            for (int32_t x = 0; x < 256; ++x) {
                entry.Bitmap.setPixelValue(x, y, static_cast<uint32_t>(y << 8 | x));
            }
        }
        const Bitmap bitmap = entry.Bitmap;
        entry.TransMode = tmColor;
        entry.TransColor = bitmap.colourOfValue(0x1234);
        const ImageBlock b = compose(entry).block;
        size_t transparent = 0;
        for (int32_t y = 0; y < 256; ++y) {
            for (int32_t x = 0; x < 256; ++x) {
                const bool key = bitmap.pixelColour(x, y) == entry.TransColor;
                ASSERT_EQ(b.andMask.pixelValue(x, y), key ? 1u : 0u) << x << ", " << y;
                transparent += key;
            }
        }
        EXPECT_EQ(transparent, layout.masks ? 1u : 2u);
    }
}

TEST(ComposeEntryImage, MaskModeFitsMasksOfAnySize) {
    // The AND rows always take exactly stride(W, 1) x H bytes: a mask of the bitmap's size
    // byte for byte, another size by its overlapping top-left part, the rest 0.
    const struct {
        const char* name;
        int32_t maskWidth, maskHeight;
    } cases[] = {{"same", 10, 3}, {"larger", 40, 5}, {"smaller", 4, 2}, {"one pixel", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(10, 3, 8);
        entry.Mask = diagonalMask(c.maskWidth, c.maskHeight, 2);
        entry.TransMode = tmMask;
        const Bitmap mask = entry.Mask;
        const ImageBlock b = compose(entry).block;
        EXPECT_EQ(entry.MaskSize, 12);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                const bool inside = x < c.maskWidth && y < c.maskHeight;
                EXPECT_EQ(b.andMask.pixelValue(x, y), inside ? mask.pixelValue(x, y) : 0u)
                    << x << ", " << y;
            }
            EXPECT_EQ(b.andMask.row(y)[1] & 0x3F, 0);
            EXPECT_EQ(b.andMask.row(y)[2] | b.andMask.row(y)[3], 0);
        }
        if (c.maskWidth == 10) {
            EXPECT_TRUE(
                std::equal(mask.pixels().begin(), mask.pixels().end(), b.andMask.pixels().begin()));
        }
    }
}

TEST(ComposeEntryImage, MaskModeMakesTheEntryMaskOneBitWithWhiteTransparent) {
    // Pixels 0 and 2 of each mask are white. A 1-bit mask stands as it is, whatever its table;
    // other depths count exactly white as transparent. The entry keeps the result.
    const uint32_t white24 = 0xFFFFFF, nearWhite24 = 0xFEFFFF;
    const struct {
        const char* name;
        int bits;
        std::vector<Colour> table;
        std::vector<uint32_t> values;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"24-bit", 24, {}, {white24, 0, white24, nearWhite24}, {1, 0, 1, 0}},
        {"1-bit black, white", 1, {kBlack, kWhite}, {1, 0, 1, 0}, {1, 0, 1, 0}},
        {"1-bit black, light grey", 1, {kBlack, 0xEEEEEE}, {1, 0, 1, 0}, {1, 0, 1, 0}},
        {"1-bit white, black", 1, {kWhite, kBlack}, {0, 1, 0, 1}, {0, 1, 0, 1}},
        {"8-bit", 8, {kBlack, kWhite, 0xFEFEFE}, {1, 0, 1, 2}, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(4, 1, 24);
        entry.Mask = Bitmap(4, 1, c.bits);
        entry.Mask.setPalette(c.table);
        for (int32_t x = 0; x < 4; ++x) {
            entry.Mask.setPixelValue(x, 0, c.values[x]);
        }
        entry.TransMode = tmMask;
        const ImageBlock b = compose(entry).block;
        EXPECT_EQ(entry.Mask.bitCount(), 1);
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(b.andMask.pixelValue(x, 0), c.expected[x]) << x;
            EXPECT_EQ(entry.Mask.pixelValue(x, 0), c.expected[x]) << x;
        }
    }
}

TEST(ComposeEntryImage, AlphaModeReadsBlackOutsideTheMask) {
    // No mask at all, or a mask smaller than the bitmap: alpha 0 where there is no mask pixel.
    // Without any mask the alpha is 0 everywhere, so the AND mask hides every pixel.
    for (const int32_t maskSize : {0, 2}) {
        SCOPED_TRACE("mask size " + std::to_string(maskSize));
        TDataStruct entry;
        entry.Bitmap = Bitmap(3, 3, 24);
        if (maskSize > 0) {
            entry.Mask = Bitmap(maskSize, maskSize, 1);
            entry.Mask.setPalette({kBlack, kWhite});
            for (int32_t y = 0; y < maskSize; ++y) {
                for (int32_t x = 0; x < maskSize; ++x) {
                    entry.Mask.setPixelValue(x, y, 1);
                }
            }
        }
        entry.TransMode = tmAlpha;
        const ImageBlock b = compose(entry).block;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                const bool inside = x < maskSize && y < maskSize;
                EXPECT_EQ(b.xorImage.pixelValue(x, y) >> 24, inside ? 0xFFu : 0u);
                EXPECT_EQ(b.andMask.pixelValue(x, y), maskSize == 0 ? 1u : 0u);
            }
        }
    }
}

TEST(ComposeEntryImage, AlphaModeReadsSixteenBitMasksOfAnyDeclaredLayout) {
    // The alpha is the green channel of the mask's colour: from 4 bits widened, from 8 bits as
    // they are, and from a 16-bit field its top 8 bits.
    const struct {
        const char* name;
        ColourMasks masks;
        uint32_t value;
        uint32_t alpha;
    } cases[] = {
        {"4-bit green", {0xF000, 0x0F00, 0x00F0}, 0x0A00, 0xAA},
        {"8-bit green", {0xF000, 0x0FF0, 0x000F}, 0x0AB0, 0xAB},
        {"16-bit green", {0, 0xFFFF, 0}, 0xAB12, 0xAB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(2, 1, 24);
        entry.Mask = Bitmap(2, 1, 16, c.masks);
        entry.Mask.setPixelValue(0, 0, c.value);
        entry.TransMode = tmAlpha;
        const ImageBlock b = compose(entry).block;
        EXPECT_EQ(b.xorImage.pixelValue(0, 0) >> 24, c.alpha);
        EXPECT_EQ(b.xorImage.pixelValue(1, 0) >> 24, 0u);
    }
}

TEST(ComposeEntryImage, AlphaModeConvertsOnlyATwentyFourBitEntryBitmap) {
    TDataStruct eight;
    eight.Bitmap = Bitmap(32, 32, 8);
    eight.TransMode = tmAlpha;
    const Composed c8 = compose(eight);
    EXPECT_EQ(c8.block.bitCount, 32);
    EXPECT_TRUE(c8.block.table.empty());
    EXPECT_EQ(eight.Bitmap.bitCount(), 8);

    TDataStruct entry;
    entry.Bitmap = Bitmap(32, 32, 24);
    entry.Bitmap.setPixelValue(5, 7, 0x123456);
    entry.TransMode = tmAlpha;
    const Composed c = compose(entry);
    EXPECT_EQ(c.size.bytes, 4264u);  // 40 + 4096 + 128
    EXPECT_EQ(entry.Bitmap.bitCount(), 32);
    EXPECT_EQ(entry.Bitmap.pixelColour(5, 7), 0x563412u);
    EXPECT_EQ(entry.Bitmap.pixelValue(5, 7) >> 24, 0u);
    // A later write in another mode keeps the 32-bit bitmap.
    entry.TransMode = tmCorner;
    EXPECT_EQ(compose(entry).block.bitCount, 32);
}

TEST(ComposeEntryImage, ShortColourTablesArePaddedWithBlack) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(4, 4, 8);
    entry.Bitmap.setPalette({kRed, kGreen, kWhite});
    entry.TransMode = tmOriginal;
    const Composed c = compose(entry);
    EXPECT_EQ(c.size.bytes, 40u + 1024 + 16 + 16);
    EXPECT_EQ(c.block.coloursUsed, 256u);
    ASSERT_EQ(c.block.table.size(), 256u);
    EXPECT_EQ(c.block.table[2], kWhite);
    EXPECT_EQ(c.block.table[3], kBlack);
    EXPECT_EQ(c.block.table[255], kBlack);
}

TEST(MeasureEntryImage, MaskSizeAndLength) {
    const struct {
        int32_t width, height;
        int64_t maskSize;
    } cases[] = {{16, 16, 64},     {40, 40, 320},    {48, 48, 384},
                 {128, 128, 2048}, {256, 256, 8192}, {32, 16, 64}};
    for (const auto& c : cases) {
        TDataStruct entry;
        entry.Bitmap = Bitmap(c.width, c.height, 24);
        const EntryImageSize size = MeasureEntryImage(entry);
        EXPECT_EQ(entry.MaskSize, c.maskSize) << c.width << " x " << c.height;
        EXPECT_EQ(size.bitCount, 24);
        EXPECT_EQ(size.bytes, 40 + stride(c.width, 24) * c.height + c.maskSize);
    }
}

TEST(ComposeEntryImage, EmptyBitmapsComposeWithoutPixels) {
    const int16_t modes[] = {tmCorner, tmColor, tmAlpha, tmOriginal, 9};
    for (const int16_t mode : modes) {
        for (const int32_t width : {0, 3}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", width " + std::to_string(width));
            TDataStruct entry;
            entry.Bitmap = Bitmap(width, 0, 4);
            entry.TransMode = mode;
            const Composed c = compose(entry);
            EXPECT_EQ(c.size.bytes, mode == tmAlpha ? 40u : 40u + 64);
            EXPECT_EQ(entry.MaskSize, 0);
        }
    }
}

TEST(ComposeEntryImage, RefusesLayoutsThatCannotBeWritten) {
    const struct {
        const char* name;
        int bits;
        ColourMasks masks;
    } cases[] = {
        {"5-5-5 declared", 16, kMasks555},
        {"16-bit other", 16, {0xF000, 0x0F00, 0x00F0}},
        {"32-bit with masks", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataStruct entry;
        entry.Bitmap = Bitmap(2, 2, c.bits, c.masks);
        try {
            MeasureEntryImage(entry);
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& e) {
            EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
        }
        WorkImages work;
        std::vector<uint8_t> out;
        EXPECT_THROW(ComposeEntryImage(entry, work, out, {}), ImageFormatError);
        EXPECT_TRUE(out.empty());
    }
}

TEST(ComposeEntryImage, MaskModeWithoutMaskIsAStreamReadError) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(2, 2, 24);
    entry.TransMode = tmMask;
    MeasureEntryImage(entry);
    WorkImages work;
    std::vector<uint8_t> out;
    try {
        ComposeEntryImage(entry, work, out, {});
        ADD_FAILURE() << "no error";
    } catch (const StreamReadError& e) {
        EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
    }
    EXPECT_TRUE(entry.Mask.empty());
}

TEST(ComposeEntryImage, NothingOfAnEarlierEntryReachesALaterOne) {
    // The same work images serve a transparent-heavy image and then a plain one.
    WorkImages work;
    std::vector<uint8_t> first;
    TDataStruct magenta;
    magenta.Bitmap = Bitmap(8, 8, 24);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            magenta.Bitmap.setPixelValue(x, y, 0xFF00FF);
        }
    }
    MeasureEntryImage(magenta);
    ComposeEntryImage(magenta, work, first, {});

    TDataStruct plain;
    plain.Bitmap = Bitmap(8, 8, 24);
    plain.Bitmap.setPixelValue(0, 0, kMagenta);
    plain.Bitmap.setPixelValue(1, 0, 0x010101);
    std::vector<uint8_t> second;
    MeasureEntryImage(plain);
    ComposeEntryImage(plain, work, second, {});
    const ImageBlock b = parseImageBlock(second);
    EXPECT_EQ(b.andMask.pixelValue(0, 0), 1u);
    EXPECT_EQ(b.andMask.pixelValue(1, 0), 0u);
    EXPECT_EQ(b.andMask.pixelValue(2, 0), 0u);  // black, not the key
    EXPECT_EQ(b.xorImage.pixelValue(1, 0), 0x010101u);
}

}  // namespace
}  // namespace kestrova
