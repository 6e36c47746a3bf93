#pragma once
// Builds PNG streams for tests: chunks with correct lengths and CRCs, image data deflated with
// zlib, and optionally Adam7-interlaced RGBA images. Tests damage the result on purpose.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova::test {

using Bytes = std::vector<uint8_t>;

struct PngChunk {
    std::string type;
    Bytes data;
};

inline const Bytes kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline void appendU32be(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

inline Bytes ihdrData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                      uint8_t interlace = 0) {
    Bytes data;
    appendU32be(data, width);
    appendU32be(data, height);
    data.insert(data.end(), {bitDepth, colourType, 0, 0, interlace});
    return data;
}

inline Bytes zlibCompress(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

/// The signature followed by the chunks, each with its length and CRC.
inline Bytes pngFile(const std::vector<PngChunk>& chunks) {
    Bytes out = kPngSignature;
    for (const PngChunk& chunk : chunks) {
        appendU32be(out, static_cast<uint32_t>(chunk.data.size()));
        const size_t typeAt = out.size();
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        appendU32be(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt,
                                                     static_cast<uInt>(out.size() - typeAt))));
    }
    return out;
}

/// A PNG of the given header whose image data is `scanlines` (filter bytes included), deflated.
inline Bytes pngOfScanlines(const Bytes& ihdr, const Bytes& scanlines,
                            const std::vector<PngChunk>& beforeData = {}) {
    std::vector<PngChunk> chunks{{"IHDR", ihdr}};
    chunks.insert(chunks.end(), beforeData.begin(), beforeData.end());
    chunks.push_back({"IDAT", zlibCompress(scanlines)});
    chunks.push_back({"IEND", {}});
    return pngFile(chunks);
}

/// Rows of `rowBytes` bytes each, every one with filter type 0 in front.
inline Bytes unfilteredScanlines(const Bytes& pixels, size_t rowBytes) {
    Bytes out;
    for (size_t at = 0; at < pixels.size(); at += rowBytes) {
        out.push_back(0);
        out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                   pixels.begin() + static_cast<std::ptrdiff_t>(at + rowBytes));
    }
    return out;
}

/// An 8-bit RGBA image (rows top first, 4 bytes a pixel) as a PNG, plain or Adam7-interlaced.
inline Bytes rgbaPng(uint32_t width, uint32_t height, const Bytes& rgba, bool interlaced = false) {
    if (!interlaced) {
        return pngOfScanlines(ihdrData(width, height, 8, 6),
                              unfilteredScanlines(rgba, size_t{width} * 4));
    }
    static constexpr uint32_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr uint32_t kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr uint32_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr uint32_t kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    Bytes scanlines;
    for (int pass = 0; pass < 7; ++pass) {
        if (kStartX[pass] >= width) {
            continue;  // an empty pass has no scanlines at all
        }
        for (uint32_t y = kStartY[pass]; y < height; y += kStepY[pass]) {
            scanlines.push_back(0);
            for (uint32_t x = kStartX[pass]; x < width; x += kStepX[pass]) {
                const size_t at = (size_t{y} * width + x) * 4;
                scanlines.insert(scanlines.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at),
                                 rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
            }
        }
    }
    return pngOfScanlines(ihdrData(width, height, 8, 6, 1), scanlines);
}

// A side x side RGBA image of noise, which deflating does not shrink: 520 gives about 1.1 MB.
inline Bytes noisePng(uint32_t side) {
    Bytes rgba(size_t{side} * side * 4);
    uint32_t state = 12345;
    for (uint8_t& byte : rgba) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return rgbaPng(side, side, rgba);
}

/// Distinct RGBA values for every pixel, so that a pixel taken from the wrong place shows.
inline Bytes patternRgba(uint32_t width, uint32_t height) {
    Bytes rgba;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(x * 16 + 1), static_cast<uint8_t>(y * 16 + 2),
                         static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x - y)});
        }
    }
    return rgba;
}

}  // namespace kestrova::test
