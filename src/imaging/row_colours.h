#pragma once
// Reading the colours of a bitmap's pixels a row at a time, for the loops over every pixel that
// composing an icon and making masks run.

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/colour.h"

namespace kestrova {

struct ChannelTable;

/// Reads the colours of stored pixels a row at a time, with no call per pixel for the usual
/// layouts: indexed pixels through their table, 16-bit pixels through a table per channel, 24-
/// and 32-bit pixels straight from their bytes. The colours are those Bitmap::pixelColour gives.
/// The bitmap must outlive the reader and keep its layout.
class RowColours {
  public:
    explicit RowColours(const Bitmap& image);
    ~RowColours();
    RowColours(const RowColours&) = delete;
    RowColours& operator=(const RowColours&) = delete;

    /// Colours of the first out.size() pixels of row y, counted from the top.
    void read(int32_t y, std::span<Colour> out) { read(y, 0, out); }
    /// Colours of the out.size() pixels of row y from column `first` on, so that a loop over a
    /// wide row can hold a few colours at a time instead of the whole row's.
    void read(int32_t y, size_t first, std::span<Colour> out);

  private:
    template <int Bits>
    void readIndexed(std::span<const uint8_t> row, size_t first, std::span<Colour> out) const;
    void readSixteen(std::span<const uint8_t> row, std::span<Colour> out) const;
    void readThirtyTwo(std::span<const uint8_t> row, std::span<Colour> out) const;

    const Bitmap& m_image;
    std::vector<Colour> m_table;
    std::vector<ChannelTable> m_channels;  // red, green, blue; 16-bit images only
};

}  // namespace kestrova
