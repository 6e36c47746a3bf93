/*
 * Rebuilds one bitmap image from an icon's bytes so that tests can check its fields and pixels. A
 * single cursor moves past the 40-byte header, the optional colour masks and the colour table,
 * then through the XOR rows and the AND rows. Fixed header fields are checked with non-fatal
 * expectations, so parsing goes on after a mismatch.
 */
#pragma once
// Test helpers that read back what the icon writer produced, independently of the writer's code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/bitmap.h"
#include "little_endian.h"

namespace kestrova::test {

/// One bitmap image of an icon: its info header fields and its XOR and AND images rebuilt as
/// bitmaps, so that tests can look at pixels by position.
struct ImageBlock {
    int32_t width = 0;
    // Counts the XOR and AND rows together, so it is twice the picture's height.
    int32_t heightField = 0;
    int bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t coloursUsed = 0;
    // Empty unless compression is 3; otherwise red, green and blue in that order.
    std::vector<uint32_t> colourMasks;
    std::vector<Colour> table;
    Bitmap xorImage;
    Bitmap andMask;
    // Stays 0 when the data are too short for the rows, and both images then stay empty.
    size_t length = 0;  // bytes the block takes
};

// The span may run on past the block, as when other images follow; length tells where this one
// ended.
inline ImageBlock parseImageBlock(std::span<const uint8_t> bytes) {
    ImageBlock b;
    EXPECT_EQ(u32At(bytes, 0), 40u) << "header size";
    b.width = static_cast<int32_t>(u32At(bytes, 4));
    b.heightField = static_cast<int32_t>(u32At(bytes, 8));
    EXPECT_EQ(u16At(bytes, 12), 1) << "planes";
    b.bitCount = u16At(bytes, 14);
    b.compression = u32At(bytes, 16);
    b.imageSize = u32At(bytes, 20);
    EXPECT_EQ(u32At(bytes, 24), 0u);
    EXPECT_EQ(u32At(bytes, 28), 0u);
    b.coloursUsed = u32At(bytes, 32);
    EXPECT_EQ(u32At(bytes, 36), 0u);
    size_t at = 40;
    if (b.compression == 3) {
        for (int i = 0; i < 3; ++i, at += 4) {
            b.colourMasks.push_back(u32At(bytes, at));
        }
    }
    // Reads a full table of 2^bitCount entries whatever coloursUsed says: 16 entries at 4 bits
    // take 64 bytes, so the rows start at 104. Entries are stored blue, green, red, 0.
    if (b.bitCount <= 8) {
        for (size_t i = 0; i < (size_t{1} << b.bitCount); ++i, at += 4) {
            b.table.push_back(rgb(bytes[at + 2], bytes[at + 1], bytes[at]));
            EXPECT_EQ(bytes[at + 3], 0);
        }
    }
    const int32_t height = b.heightField / 2;
    const size_t needed = at + stride(b.width, b.bitCount) * static_cast<size_t>(height) +
                          stride(b.width, 1) * static_cast<size_t>(height);
    if (bytes.size() < needed) {
        ADD_FAILURE() << "image block of " << bytes.size() << " bytes, " << needed << " needed";
        return b;
    }
    std::optional<ColourMasks> masks;
    if (b.compression == 3) {
        masks = ColourMasks{b.colourMasks[0], b.colourMasks[1], b.colourMasks[2]};
    }
    b.xorImage = Bitmap(b.width, height, b.bitCount, masks);
    b.xorImage.setPalette(b.table);
    const auto xorRows = b.xorImage.pixels();
    // Copies whole rows with their padding, which relies on Bitmap storing them in the file's
    // layout.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), xorRows.size(), xorRows.begin());
    at += xorRows.size();
    b.andMask = Bitmap(b.width, height, 1);
    b.andMask.setPalette({kBlack, kWhite});
    const auto andRows = b.andMask.pixels();
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), andRows.size(), andRows.begin());
    b.length = at + andRows.size();
    return b;
}

}  // namespace kestrova::test
