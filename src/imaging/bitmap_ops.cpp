#include "imaging/bitmap_ops.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "imaging/row_colours.h"

namespace kestrova {

namespace {

// The inverse of widening a channel to 8 bits: the channel's top bits, as many as the mask's
// field holds, placed in that field. A value widened from a field packs back to that field.
uint32_t packChannel(uint8_t channel, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    const uint32_t field =
        width >= 8 ? uint32_t{channel} << (width - 8) : uint32_t{channel} >> (8 - width);
    return (field << shift) & mask;
}

int32_t squared(int32_t v) {
    return v * v;
}

// Narrows one axis of a copy to the part inside both bitmaps; 64 bits so nothing overflows.
void clipAxis(int64_t& dst, int64_t& src, int64_t& length, int64_t dstSize, int64_t srcSize) {
    if (src < 0) {
        dst -= src;
        length += src;
        src = 0;
    }
    if (dst < 0) {
        src -= dst;
        length += dst;
        dst = 0;
    }
    length = std::min({length, srcSize - src, dstSize - dst});
}

// Calls use(y, start, colours) for every row y (from the top) with the colours of its pixels
// from column `start` on, a few hundred at a time: a loop over every pixel then holds those few
// colours and not a row's worth, however wide the row. Every `start` is a multiple of 8, so a
// chunk begins a byte of a 1-bit row.
template <class Use>
void forEachColourChunk(const Bitmap& source, Use use) {
    constexpr size_t kChunk = 256;
    const size_t width = static_cast<size_t>(source.width());
    RowColours colours(source);
    std::array<Colour, kChunk> chunk;
    for (int32_t y = 0; y < source.height(); ++y) {
        for (size_t start = 0; start < width; start += kChunk) {
            const std::span<Colour> part(chunk.data(), std::min(kChunk, width - start));
            colours.read(y, start, part);
            use(y, start, std::span<const Colour>(part));
        }
    }
}

// A 1-bit mask, palette {black, white}, with 1 where the source pixel's colour is `colour`,
// made a row at a time in bits.
Bitmap maskOfColour(const Bitmap& source, Colour colour) {
    Bitmap mask = clearMask(source.width(), source.height());
    forEachColourChunk(source, [&](int32_t y, size_t start, std::span<const Colour> chunk) {
        const std::span<uint8_t> bits = mask.row(y);
        // Eight pixels to a byte, the leftmost in the top bit; the bits after the last pixel 0.
        for (size_t first = 0; first < chunk.size(); first += 8) {
            const size_t end = std::min(chunk.size(), first + 8);
            uint32_t byte = 0;
            for (size_t x = first; x < end; ++x) {
                byte = byte << 1 | (chunk[x] == colour ? 1u : 0u);
            }
            bits[(start + first) / 8] = static_cast<uint8_t>(byte << (8 - (end - first)));
        }
    });
    return mask;
}

}  // namespace

Bitmap clearMask(int32_t width, int32_t height) {
    Bitmap mask(width, height, 1);
    mask.setPalette({kBlack, kWhite});
    return mask;
}

uint32_t nearestPaletteIndex(std::span<const Colour> palette, Colour colour) {
    uint32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int32_t distance = squared(redOf(palette[i]) - redOf(colour)) +
                                 squared(greenOf(palette[i]) - greenOf(colour)) +
                                 squared(blueOf(palette[i]) - blueOf(colour));
        if (distance < bestDistance) {  // strict: the lowest index wins a tie
            best = static_cast<uint32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

uint32_t valueOfColour(const Bitmap& bitmap, Colour colour) {
    const Colour c = resolveColour(colour);
    if (bitmap.bitCount() <= 8) {
        return nearestPaletteIndex(bitmap.palette(), c);
    }
    const ColourMasks masks = bitmap.channelMasks();
    return packChannel(redOf(c), masks.red) | packChannel(greenOf(c), masks.green) |
           packChannel(blueOf(c), masks.blue);
}

void fill(Bitmap& target, Colour colour) {
    if (target.height() == 0) {
        return;
    }
    // One row is set pixel by pixel and copied to the others: a call per pixel of an image at
    // the pixel limit would cost far more than the copies.
    const uint32_t value = valueOfColour(target, colour);
    const std::span<const uint8_t> first = target.row(0);
    for (int32_t x = 0; x < target.width(); ++x) {
        target.setPixelValue(x, 0, value);
    }
    for (int32_t y = 1; y < target.height(); ++y) {
        std::copy(first.begin(), first.end(), target.row(y).begin());
    }
}

Bitmap convertTo32(const Bitmap& source) {
    Bitmap out(source.width(), source.height(), 32);
    forEachColourChunk(source, [&](int32_t y, size_t start, std::span<const Colour> chunk) {
        uint8_t* pixel = &out.row(y)[4 * start];
        for (const Colour colour : chunk) {
            pixel[0] = blueOf(colour);
            pixel[1] = greenOf(colour);
            pixel[2] = redOf(colour);
            pixel += 4;
        }
    });
    return out;
}

Bitmap reduceToMask(const Bitmap& source, Colour key) {
    return maskOfColour(source, resolveColour(key));
}

Bitmap maskToOneBit(const Bitmap& mask) {
    if (mask.bitCount() == 1) {
        return mask;
    }
    return maskOfColour(mask, kWhite);
}

void copyRect(Bitmap& target, int32_t dx, int32_t dy, const Bitmap& source, int32_t sx, int32_t sy,
              int32_t w, int32_t h) {
    int64_t tx = dx, ty = dy, fx = sx, fy = sy, cw = w, ch = h;
    clipAxis(tx, fx, cw, target.width(), source.width());
    clipAxis(ty, fy, ch, target.height(), source.height());
    if (cw <= 0 || ch <= 0) {
        return;
    }
    const bool sameLayout = source.bitCount() == target.bitCount() &&
                            source.masks() == target.masks() &&
                            source.palette() == target.palette();
    for (int64_t j = 0; j < ch; ++j) {
        for (int64_t i = 0; i < cw; ++i) {
            const uint32_t value =
                source.pixelValue(static_cast<int32_t>(fx + i), static_cast<int32_t>(fy + j));
            target.setPixelValue(
                static_cast<int32_t>(tx + i), static_cast<int32_t>(ty + j),
                sameLayout ? value : valueOfColour(target, source.colourOfValue(value)));
        }
    }
}

}  // namespace kestrova
