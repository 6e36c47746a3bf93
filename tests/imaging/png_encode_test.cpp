// The PNG encoder: what it writes decodes to the same pixels, holds only the chunks an image
// needs, and is the same every time.

#include "imaging/png_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/png_builder.h"
#include "imaging/byte_reader.h"

namespace kestrova {
namespace {

// The pixel data holds four bytes a pixel, row by row, with no filter bytes.
RgbaImage patternImage(uint32_t width, uint32_t height) {
    return {width, height, test::patternRgba(width, height)};
}

// Starts after the 8-byte signature. Each chunk takes 12 bytes besides its data: length, type and
// CRC. IHDR with 13 data bytes thus moves the position from 8 to 33. CRCs are not checked here.
std::vector<std::string> chunkTypes(const std::vector<uint8_t>& png) {
    std::vector<std::string> types;
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = bigEndian32(std::span(png).subspan(at));
        types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + size_t{length};
    }
    return types;
}

TEST(PngEncode, DecodesToTheSamePixelsAtEverySize) {
    // Includes a single pixel, a single column and widths that are not powers of two.
    for (const auto& [width, height] :
         {std::pair{1u, 1u}, {3u, 2u}, {16u, 16u}, {1u, 70u}, {255u, 3u}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const RgbaImage image = patternImage(width, height);
        const RgbaImage decoded = PngImage::decodeRgba(encodePng(image));
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_EQ(decoded.pixels, image.pixels);
    }
}

TEST(PngEncode, WritesOnlyTheImageChunksAndTheSameBytesEachTime) {
    const RgbaImage image = patternImage(40, 30);
    const std::vector<uint8_t> png = encodePng(image);
    EXPECT_EQ(chunkTypes(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(encodePng(image), png);
    // 8-bit RGBA, not interlaced.
    EXPECT_EQ(png[24], 8);
    // IHDR's data starts at byte 16, after the signature and the chunk's length and type. Width
    // and height fill 16 to 23, so the bit depth is at 24, the colour type at 25 and the interlace
    // method at 28.
    EXPECT_EQ(png[25], 6);
    EXPECT_EQ(png[28], 0);
}

}  // namespace
}  // namespace kestrova
