/*
 * Turns descriptions of icon images into the bytes of an icon file, each field in little-endian
 * order. A Dib is first completed, which derives what was left unset from its size and depth, and
 * is then serialised; a PNG is encoded by the PNG builder. IconBuilder collects both as entries
 * and lays out header, directory and data on build. Fields set explicitly are written as given,
 * even where they contradict the data.
 */
#include "icon_builder.h"

#include "png_builder.h"

namespace kestrova::test {

namespace {

// Rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 = 2 words, so 8
// bytes.
size_t rowStride(int32_t width, int bits) {
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

}  // namespace

std::vector<uint8_t> patternRows(int32_t width, int32_t height, int bits, uint8_t seed) {
    const size_t stride = rowStride(width, bits);
    const size_t usedBits = static_cast<size_t>(width) * bits;
    std::vector<uint8_t> rows(stride * height, 0);
    for (int32_t y = 0; y < height; ++y) {
        // Stops at the last byte that holds pixels, so the padding keeps its zeros.
        for (size_t i = 0; i < (usedBits + 7) / 8; ++i) {
            uint8_t value = static_cast<uint8_t>(seed + 37 * y + 11 * i + (i * i) / 3);
            // True only when a row ends inside a byte. Ten 1-bit pixels keep the top two bits of
            // byte 1 (0xC0); for whole bytes i never gets this far.
            if (i == usedBits / 8) {
                value &= static_cast<uint8_t>(0xFF << (8 - usedBits % 8));  // unused low bits
            }
            rows[y * stride + i] = value;
        }
    }
    return rows;
}

Dib& Dib::complete() {
    // Must be settled before the palette, which takes its length from it. An explicit 0 leaves the
    // palette empty.
    if (!coloursUsed) {
        coloursUsed = bits <= 8 ? (1u << bits) : 0;
    }
    if (palette.empty()) {
        for (uint32_t i = 0; i < *coloursUsed; ++i) {
            // The odd multiplier keeps the colours distinct after the cut to 24 bits.
            palette.push_back((i * 0x0103F1u + 0x00102030u) & 0xFFFFFF);
        }
    }
    if (xorRows.empty()) {
        xorRows = patternRows(width, height, bits, 1);
    }
    if (andRows.empty()) {
        andRows = patternRows(width, height, 1, 200);
    }
    // Comes after the XOR rows are filled in, as it measures them.
    if (!imageSize) {
        imageSize = static_cast<uint32_t>(xorRows.size());
    }
    return *this;
}

std::vector<uint8_t> Dib::bytes() const {
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(heightField.value_or(height * 2)));
    put16(out, planes);
    put16(out, bits);
    put32(out, compression);
    put32(out, imageSize.value_or(0));
    put32(out, 0);
    put32(out, 0);
    put32(out, coloursUsed.value_or(0));
    put32(out, 0);
    if (compression == 3) {
        for (const uint32_t mask : masks) {
            put32(out, mask);
        }
    }
    // Writes the palette at its real length, which may differ from the colours-used field above.
    for (uint32_t colour : palette) {
        // blue, green, red, 0
        out.push_back(static_cast<uint8_t>(colour >> 16));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour));
        out.push_back(0);
    }
    out.insert(out.end(), xorRows.begin(), xorRows.end());
    out.insert(out.end(), gap.begin(), gap.end());
    if (hasAndRows) {
        out.insert(out.end(), andRows.begin(), andRows.end());
    }
    return out;
}

std::vector<uint8_t> makePng(uint32_t width, uint32_t height, uint8_t seed) {
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width * 4; ++x) {
            rgba.push_back(static_cast<uint8_t>(seed + 13 * y + 7 * x));
        }
    }
    return rgbaPng(width, height, rgba);
}

IconBuilder& IconBuilder::type(uint16_t type) {
    m_type = type;
    return *this;
}

IconBuilder& IconBuilder::count(uint16_t count) {
    m_count = count;
    return *this;
}

IconBuilder& IconBuilder::add(IconImage image) {
    m_images.push_back(std::move(image));
    return *this;
}

IconBuilder& IconBuilder::addDib(Dib dib, uint8_t widthByte) {
    // Works on the by-value copy, so the caller's Dib stays as it was. Without this step bytes()
    // would write unset fields as 0 and leave out empty rows.
    dib.complete();
    return add(IconImage(widthByte, dib.bytes()).withBitCount(dib.bits));
}

IconBuilder& IconBuilder::addPng(std::vector<uint8_t> png, uint16_t bitCount, uint8_t widthByte) {
    return add(IconImage(widthByte, std::move(png)).withBitCount(bitCount));
}

std::vector<uint8_t> IconBuilder::build() const {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, m_type);
    put16(out, m_count.value_or(static_cast<uint16_t>(m_images.size())));
    // Counts the entries really added, not an overridden count: two images start at 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * m_images.size());
    for (const IconImage& image : m_images) {
        out.push_back(image.width);
        out.push_back(image.height);
        out.push_back(0);
        out.push_back(0);
        put16(out, image.planes);
        put16(out, image.bitCount);
        put32(out, image.bytes.value_or(static_cast<uint32_t>(image.data.size())));
        put32(out, image.offset.value_or(offset));
        // Advances by the real data length, so a false size or offset in one entry does not shift
        // the later ones.
        offset += static_cast<uint32_t>(image.data.size());
    }
    for (const IconImage& image : m_images) {
        out.insert(out.end(), image.data.begin(), image.data.end());
    }
    return out;
}

}  // namespace kestrova::test
