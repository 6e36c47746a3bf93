#pragma once
// The bitmap facility: an image in one of the layouts a BMP file or an icon stores, kept exactly
// as stored so that it can be written back byte for byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/colour.h"
#include "os/zeroed_buffer.h"

namespace kestrova {

/// Colour masks a 16- or 32-bit bitmap declared (BI_BITFIELDS).
struct ColourMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    bool operator==(const ColourMasks&) const = default;
};

inline constexpr ColourMasks kMasks565{0xF800, 0x07E0, 0x001F};
inline constexpr ColourMasks kMasks555{0x7C00, 0x03E0, 0x001F};
/// Where the channels of a 24- or 32-bit pixel lie: blue, green and red bytes.
inline constexpr ColourMasks kMasksBgr{0x00FF0000, 0x0000FF00, 0x000000FF};

/// The largest image any step reads, makes or converts: each side at most 65535 pixels and at
/// most 2^26 pixels in all (8192 x 8192 at any depth). One limit for every step keeps every
/// image derived from a source (masks, the 32-bit copy, the composed rows) as bounded as the
/// source, whatever its depth: a 1-bit header cannot make a 32-bit step allocate 32 times more.
inline constexpr int64_t kMaxImageSide = 65535;
#ifdef KESTROVA_FUZZ_CAMPAIGN
// Fuzz campaigns run thousands of inputs a second: with 2^16 pixels, still a row of 65535, a
// header at or over the limit costs little, and campaigns explore such headers instead of
// passing over them.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 16;
#else
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;
#endif
/// The largest pixel buffer that limit allows: 2^26 pixels of 4 bytes, 256 MiB. Rows of 24
/// bits padded to 4 bytes stay below it too.
inline constexpr size_t kMaxBitmapBytes = size_t{kMaxImagePixels} * 4;

/// Throws ImageFormatError "画像が大きすぎます" when a width x height image (either side may be
/// negative, as in a top-down header) is over kMaxImageSide or kMaxImagePixels.
void checkImageSize(int64_t width, int64_t height);

/// Length of one stored row of `width` pixels of `bits` bits, padded to 4 bytes.
/// Throws ImageFormatError when the arithmetic overflows.
size_t stride(int64_t width, int bits);

class Bitmap {
  public:
    /// An empty bitmap: width 0, height 0, 24 bits.
    Bitmap() = default;
    /// A bitmap whose pixels are all 0. bits is 1, 4, 8, 16, 24 or 32; width and height are 0
    /// or more. `masks` only for 16 and 32 bits (none: 5-5-5 at 16 bits, B-G-R-x at 32).
    /// Throws ImageFormatError on an unsupported depth, masks at another depth, a negative size
    /// or a size checkImageSize refuses; the size is checked before anything is allocated.
    Bitmap(int32_t width, int32_t height, int bits, std::optional<ColourMasks> masks = {});

    bool empty() const { return m_width == 0; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int bitCount() const { return m_bits; }
    const std::optional<ColourMasks>& masks() const { return m_masks; }
    /// True for 16 bits with green mask 07E0 (written with masks F800, 07E0, 001F).
    bool is565() const;
    /// True when the icon writer can store this layout: not 16 bits with other declared masks,
    /// not 32 bits with declared masks.
    bool isWritableLayout() const;
    /// Throws ImageFormatError "画像フォーマットが不正です" unless isWritableLayout().
    void requireWritableLayout() const;

    /// Colour table for 1 to 8 bits; may hold fewer than 2^bits entries.
    const std::vector<Colour>& palette() const { return m_palette; }
    /// Throws std::invalid_argument for more than 2^bits entries (any entry above 8 bits).
    void setPalette(std::vector<Colour> palette);

    size_t rowStride() const { return m_stride; }
    /// Pixel rows, bottom row first, each rowStride() bytes; padding and unused bits are 0.
    std::span<uint8_t> pixels() { return m_pixels.bytes(); }
    std::span<const uint8_t> pixels() const { return m_pixels.bytes(); }
    /// Row y counted from the top. Coordinates outside the bitmap throw std::out_of_range here
    /// and in the pixel accessors below.
    std::span<uint8_t> row(int32_t y);
    std::span<const uint8_t> row(int32_t y) const;

    /// The stored value of pixel (x, y), y from the top: an index, or the raw 16/24/32-bit value.
    uint32_t pixelValue(int32_t x, int32_t y) const;
    void setPixelValue(int32_t x, int32_t y, uint32_t value);
    /// The colour 0x00BBGGRR of pixel (x, y): the table colour of an index (black beyond the
    /// table), the channels of a 16/24/32-bit pixel; the 4th byte of a 32-bit pixel is ignored.
    Colour pixelColour(int32_t x, int32_t y) const;
    /// The colour a stored pixel value stands for in this bitmap's layout. Channels narrower than
    /// 8 bits are widened by repeating their bits (5-bit v gives (v << 3) | (v >> 2), so 0 stays
    /// 0 and 31 gives 255); wider ones keep their top 8 bits.
    Colour colourOfValue(uint32_t value) const;
    /// Where the channels of a 16/24/32-bit pixel value lie: the declared masks, else 5-5-5 at
    /// 16 bits and B-G-R bytes (00FF0000, 0000FF00, 000000FF) at 24 and 32.
    ColourMasks channelMasks() const;

    bool operator==(const Bitmap&) const = default;

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_bits = 24;
    std::optional<ColourMasks> m_masks;
    std::vector<Colour> m_palette;
    size_t m_stride = 0;
    ZeroedBuffer m_pixels;
};

}  // namespace kestrova
