#pragma once
// Builds BMP files for tests field by field, so that each test states only what it varies.

#include <cstdint>
#include <vector>

#include "imaging/byte_reader.h"
#include "imaging/colour.h"

namespace kestrova {

struct BmpBuilder {
    uint32_t headerSize = 40;  // 12 writes a core header
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    // Written after the first 40 bytes of the info header: inside a longer header, after a
    // 40-byte one.
    std::vector<uint32_t> masks{};
    std::vector<Colour> palette{};  // B, G, R, 0 entries; B, G, R after a core header
    std::vector<uint8_t> pixels{};
    // Nonsense unless a test sets it; the decoder must then read the rows from after the table.
    uint32_t pixelOffset = 0xFFFFFFFF;
    std::vector<uint8_t> gap{};  // between the colour table and the rows

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out;
        ByteWriter w(out);
        // The total length holds nonsense: the decoder must not use it.
        w.u8('B');
        w.u8('M');
        w.u32le(0xDEADBEEF);
        w.u32le(0);
        w.u32le(pixelOffset);
        w.u32le(headerSize);
        if (headerSize == 12) {
            w.u16le(static_cast<uint16_t>(width));
            w.u16le(static_cast<uint16_t>(height));
            w.u16le(planes);
            w.u16le(bits);
        } else {
            w.i32le(width);
            w.i32le(height);
            w.u16le(planes);
            w.u16le(bits);
            w.u32le(compression);
            w.u32le(static_cast<uint32_t>(pixels.size()));
            w.i32le(0);
            w.i32le(0);
            w.u32le(coloursUsed);
            w.u32le(0);
            for (const uint32_t m : masks) {
                w.u32le(m);
            }
            const size_t written = 40 + 4 * masks.size();
            if (headerSize > written) {
                w.zeros(headerSize - written);
            }
        }
        for (const Colour c : palette) {
            w.u8(blueOf(c));
            w.u8(greenOf(c));
            w.u8(redOf(c));
            if (headerSize != 12) {
                w.u8(0);
            }
        }
        w.bytes(gap);
        w.bytes(pixels);
        return out;
    }
};

}  // namespace kestrova
