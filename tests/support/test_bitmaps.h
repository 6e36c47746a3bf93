#pragma once
// Small bitmaps for tests, written and read as tables of pixel values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/bitmap.h"

namespace kestrova {

using PixelRows = std::vector<std::vector<uint32_t>>;  // pixel values, top row first

inline Bitmap bitmapOf(int bits, const PixelRows& rows, std::optional<ColourMasks> masks = {},
                       std::vector<Colour> palette = {}) {
    Bitmap b(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), bits, masks);
    b.setPalette(std::move(palette));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            b.setPixelValue(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x]);
        }
    }
    return b;
}

inline PixelRows valuesOf(const Bitmap& b) {
    PixelRows rows(static_cast<size_t>(b.height()));
    for (int32_t y = 0; y < b.height(); ++y) {
        for (int32_t x = 0; x < b.width(); ++x) {
            rows[static_cast<size_t>(y)].push_back(b.pixelValue(x, y));
        }
    }
    return rows;
}

/// A colour table of `count` distinct colours.
inline std::vector<Colour> greys(size_t count) {
    std::vector<Colour> palette;
    for (size_t i = 0; i < count; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (count > 1 ? count - 1 : 1));
        palette.push_back(rgb(v, v, static_cast<uint8_t>(255 - v)));
    }
    return palette;
}

/// A 1-bit mask, black and white, white (transparent) where x + y is a multiple of `period`.
inline Bitmap diagonalMask(int32_t width, int32_t height, int32_t period) {
    Bitmap mask(width, height, 1);
    mask.setPalette({kBlack, kWhite});
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            mask.setPixelValue(x, y, (x + y) % period == 0 ? 1 : 0);
        }
    }
    return mask;
}

}  // namespace kestrova
