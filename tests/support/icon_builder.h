#pragma once
// Builders for icon files in tests: bitmap images (DIBs) with chosen header fields, small PNG
// files, and whole icon files whose directory may lie about anything.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "little_endian.h"

namespace kestrova::test {

/// An icon's bitmap image: a `width` x `height` picture (square unless said) of `bits` bits per
/// pixel.
struct Dib {
    Dib(int32_t side, uint16_t bitCount) : width(side), height(side), bits(bitCount) {}
    Dib& withHeight(int32_t value) {
        height = value;
        return *this;
    }
    Dib& withHeightField(int32_t value) {
        heightField = value;
        return *this;
    }
    Dib& withMasks(std::vector<uint32_t> value) {
        masks = std::move(value);
        return *this;
    }
    Dib& withCompression(uint32_t value) {
        compression = value;
        return *this;
    }
    Dib& withColoursUsed(uint32_t value) {
        coloursUsed = value;
        return *this;
    }
    Dib& withImageSize(uint32_t value) {
        imageSize = value;
        return *this;
    }
    Dib& withPlanes(uint16_t value) {
        planes = value;
        return *this;
    }
    Dib& withPalette(std::vector<uint32_t> value) {
        palette = std::move(value);
        return *this;
    }
    Dib& withXorRows(std::vector<uint8_t> value) {
        xorRows = std::move(value);
        return *this;
    }
    Dib& withAndRows(std::vector<uint8_t> value) {
        andRows = std::move(value);
        return *this;
    }
    /// Data that end with the XOR rows, as Pillow writes 32-bit images.
    Dib& withoutAndRows() {
        hasAndRows = false;
        return *this;
    }
    Dib& withGap(std::vector<uint8_t> value) {
        gap = std::move(value);
        return *this;
    }

    int32_t width;
    int32_t height;
    uint16_t bits;
    std::optional<int32_t> heightField;  // default 2 x height: the XOR and AND rows
    uint32_t compression = 0;            // 3 adds the colour masks after the header
    std::vector<uint32_t> masks{0xF800, 0x07E0, 0x001F};
    std::optional<uint32_t> coloursUsed;  // default 2^bits for indexed depths, else 0
    std::optional<uint32_t> imageSize;    // default the length of the XOR rows
    uint16_t planes = 1;
    std::vector<uint32_t> palette;  // default: distinct colours, as many as colours used
    std::vector<uint8_t> xorRows;   // default: a pattern with zero padding
    std::vector<uint8_t> andRows;   // default: a pattern with zero padding
    bool hasAndRows = true;
    std::vector<uint8_t> gap;  // bytes between the XOR rows and the AND rows

    /// Fills the defaults in.
    Dib& complete();
    /// The image data: info header, masks or table, XOR rows, gap, AND rows.
    std::vector<uint8_t> bytes() const;
};

/// Rows of `width` pixels at `bits` bits, `height` rows, filled from `seed` with zero padding.
std::vector<uint8_t> patternRows(int32_t width, int32_t height, int bits, uint8_t seed);

/// A valid PNG file of `width` x `height` 8-bit RGBA pixels.
std::vector<uint8_t> makePng(uint32_t width, uint32_t height, uint8_t seed = 0);

/// One directory entry and its data; bytes and offset default to the truth.
struct IconImage {
    IconImage(uint8_t sizeByte, std::vector<uint8_t> imageData)
        : width(sizeByte), height(sizeByte), data(std::move(imageData)) {}
    IconImage& withHotspot(uint16_t x, uint16_t y) {
        planes = x;
        bitCount = y;
        return *this;
    }
    IconImage& withBitCount(uint16_t value) {
        bitCount = value;
        return *this;
    }
    IconImage& withBytes(uint32_t value) {
        bytes = value;
        return *this;
    }
    IconImage& withOffset(uint32_t value) {
        offset = value;
        return *this;
    }

    uint8_t width = 0;
    uint8_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 32;
    std::vector<uint8_t> data;
    std::optional<uint32_t> bytes;
    std::optional<uint32_t> offset;
};

class IconBuilder {
  public:
    IconBuilder& type(uint16_t type);
    /// Overrides the image count in the header.
    IconBuilder& count(uint16_t count);
    IconBuilder& add(IconImage image);
    IconBuilder& addDib(Dib dib, uint8_t widthByte);
    IconBuilder& addPng(std::vector<uint8_t> png, uint16_t bitCount = 32, uint8_t widthByte = 0);

    /// Header, directory, then the images' data in order without gaps.
    std::vector<uint8_t> build() const;

  private:
    uint16_t m_type = 1;
    std::optional<uint16_t> m_count;
    std::vector<IconImage> m_images;
};

}  // namespace kestrova::test
