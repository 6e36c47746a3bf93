#include "imaging/row_colours.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kestrova {

// One channel of 16-bit pixels: its 8-bit value depends only on the pixel's bits under the
// channel's mask, so a table indexed by those bits gives it. The table is filled through the
// bitmap's own conversion; a channel wider than 8 bits (an odd declared mask) gets none.
struct ChannelTable {
    uint32_t mask = 0;
    int shift = 0;
    std::vector<uint8_t> values;

    ChannelTable(const Bitmap& image, uint32_t channelMask, uint8_t (*channelOf)(Colour))
        : mask(channelMask), shift(channelMask == 0 ? 0 : std::countr_zero(channelMask)) {
        const int width = std::bit_width(mask >> shift);
        if (width <= 8) {
            values.resize(size_t{1} << width);
            for (uint32_t field = 0; field < values.size(); ++field) {
                values[field] = channelOf(image.colourOfValue(field << shift));
            }
        }
    }
    uint8_t of(uint32_t value) const { return values[(value & mask) >> shift]; }
};

RowColours::RowColours(const Bitmap& image) : m_image(image) {
    const int bits = image.bitCount();
    if (bits <= 8) {
        m_table.resize(size_t{1} << bits);
        for (uint32_t value = 0; value < m_table.size(); ++value) {
            m_table[value] = image.colourOfValue(value);
        }
    } else if (bits == 16) {
        const ColourMasks masks = image.channelMasks();
        m_channels = {ChannelTable(image, masks.red, redOf),
                      ChannelTable(image, masks.green, greenOf),
                      ChannelTable(image, masks.blue, blueOf)};
    }
}

RowColours::~RowColours() = default;

void RowColours::read(int32_t y, size_t first, std::span<Colour> out) {
    const std::span<const uint8_t> row = std::as_const(m_image).row(y);
    const int bits = m_image.bitCount();
    if (bits <= 8) {
        switch (bits) {
            case 1:
                return readIndexed<1>(row, first, out);
            case 4:
                return readIndexed<4>(row, first, out);
            default:
                return readIndexed<8>(row, first, out);
        }
    }
    // Deeper pixels are whole bytes: the row from `first` on reads as a row of its own.
    const std::span<const uint8_t> rest = row.subspan(first * static_cast<size_t>(bits / 8));
    switch (bits) {
        case 16:
            readSixteen(rest, out);
            break;
        case 24:
            for (size_t x = 0; x < out.size(); ++x) {
                out[x] = rgb(rest[3 * x + 2], rest[3 * x + 1], rest[3 * x]);
            }
            break;
        default:
            readThirtyTwo(rest, out);
            break;
    }
}

template <int Bits>
void RowColours::readIndexed(std::span<const uint8_t> row, size_t first,
                             std::span<Colour> out) const {
    constexpr size_t kPerByte = 8 / Bits;
    constexpr uint32_t kValueMask = (1u << Bits) - 1;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t x = first + i;
        const int shift = static_cast<int>(8 - Bits * (x % kPerByte + 1));
        out[i] = m_table[(row[x / kPerByte] >> shift) & kValueMask];
    }
}

void RowColours::readSixteen(std::span<const uint8_t> row, std::span<Colour> out) const {
    const bool tabled = std::all_of(m_channels.begin(), m_channels.end(),
                                    [](const ChannelTable& c) { return !c.values.empty(); });
    for (size_t x = 0; x < out.size(); ++x) {
        const uint32_t value = row[2 * x] | uint32_t{row[2 * x + 1]} << 8;
        out[x] =
            tabled ? rgb(m_channels[0].of(value), m_channels[1].of(value), m_channels[2].of(value))
                   : m_image.colourOfValue(value);
    }
}

void RowColours::readThirtyTwo(std::span<const uint8_t> row, std::span<Colour> out) const {
    if (!m_image.masks()) {
        // Blue, green, red and a 4th byte that is no part of the colour.
        for (size_t x = 0; x < out.size(); ++x) {
            out[x] = rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        }
        return;
    }
    // Declared masks: only mask images can have them here, and they are rare.
    for (size_t x = 0; x < out.size(); ++x) {
        const uint32_t value = row[4 * x] | uint32_t{row[4 * x + 1]} << 8 |
                               uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 3]} << 24;
        out[x] = m_image.colourOfValue(value);
    }
}

}  // namespace kestrova
