/*
 * Holds an image of 1 to 32 bits per pixel in one zeroed buffer and turns its raw pixel values
 * into colours. The constructor settles depth, masks, size and stride, and the accessors rely on
 * these. Pixel reads and writes pass through row(), which checks the row and finds its bytes, then
 * slotOf(), which checks the column and finds the bits. Colours come from the raw value, through
 * the palette up to 8 bits and through channel masks above.
 */
#include "imaging/bitmap.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/error.h"

namespace kestrova {

namespace {

bool isSupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A channel widened to 8 bits by repeating its bits, so that 0 stays 0 and the field's maximum
// becomes 255: a 5-bit v gives (v << 3) | (v >> 2), a 6-bit v gives (v << 2) | (v >> 4). Fields
// wider than 8 bits keep their top 8. A non-contiguous mask counts as the field from its lowest
// to its highest bit, with the holes read as 0.
uint8_t expandChannel(uint32_t value, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    // The zero mask has to be gone by here: its 32 trailing zeros would make the shift below
    // undefined. Mask 0xF800 gives shift 11 and width 5.
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    const uint32_t field = (value & mask) >> shift;
    if (width >= 8) {
        return static_cast<uint8_t>(field >> (width - 8));
    }
    // The field is repeated until at least 8 bits are filled, then the surplus low bits are
    // dropped: 10110 becomes 1011010110 after two rounds, and 10110101 after the shift by 2.
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << width) | field;
        filled += width;
    }
    return static_cast<uint8_t>(out >> (filled - 8));
}

// Where pixel x lies in its row: its first byte, and below 8 bits the shift of its bits within
// that byte (the leftmost pixel of a byte occupies its most significant bits).
struct PixelSlot {
    size_t offset;
    int shift;
};

PixelSlot slotOf(int32_t x, int32_t width, int bits) {
    if (x < 0 || x >= width) {
        throw std::out_of_range("column " + std::to_string(x) + " outside a bitmap of width " +
                                std::to_string(width));
    }
    const auto ux = static_cast<size_t>(x);
    if (bits < 8) {
        const size_t perByte = 8 / static_cast<size_t>(bits);
        // At 4 bits, x = 2 gives byte 1 with shift 4, and x = 3 gives byte 1 with shift 0.
        return {ux / perByte, 8 - bits * static_cast<int>(ux % perByte + 1)};
    }
    return {ux * static_cast<size_t>(bits) / 8, 0};
}

}  // namespace

size_t stride(int64_t width, int bits) {
    if (width < 0 || bits <= 0 || bits > 32) {
        throw ImageFormatError("画像の幅 " + std::to_string(width) + " またはビット数 " +
                               std::to_string(bits) + " が不正です");
    }
    // The limit is divided instead of the width multiplied, so that neither the product nor the 31
    // added below can wrap around.
    if (static_cast<uint64_t>(width) > (SIZE_MAX - 31) / static_cast<unsigned>(bits)) {
        throw ImageFormatError("画像が大きすぎます (幅 " + std::to_string(width) + ", " +
                               std::to_string(bits) + " ビット)");
    }
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits take 15 bytes and get 16.
    return (static_cast<size_t>(width) * static_cast<unsigned>(bits) + 31) / 32 * 4;
}

void checkImageSize(int64_t width, int64_t height) {
    const uint64_t w = static_cast<uint64_t>(width < 0 ? -width : width);
    const uint64_t h = static_cast<uint64_t>(height < 0 ? -height : height);
    // The product is formed only once both sides are within their own limit.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        throw ImageFormatError("画像が大きすぎます (" + std::to_string(w) + " x " +
                               std::to_string(h) + "): 幅と高さは " +
                               std::to_string(kMaxImageSide) + " 画素まで、画素数は " +
                               std::to_string(kMaxImagePixels) + " までです");
    }
}

Bitmap::Bitmap(int32_t width, int32_t height, int bits, std::optional<ColourMasks> masks)
    : m_width(width), m_height(height), m_bits(bits), m_masks(masks) {
    if (!isSupportedDepth(bits)) {
        throw ImageFormatError("ビット数 " + std::to_string(bits) + " の画像は扱えません");
    }
    if (masks && bits != 16 && bits != 32) {
        throw ImageFormatError("カラーマスクは 16 ビットと 32 ビットの画像にだけ使えます");
    }
    if (width < 0 || height < 0) {
        throw ImageFormatError("画像の大きさ " + std::to_string(width) + " x " +
                               std::to_string(height) + " が不正です");
    }
    // Checked before the buffer exists, so a header that merely claims a huge image costs nothing.
    checkImageSize(width, height);
    // The buffer's length depends on the stride, so this comes first. A width or height of 0
    // passes the checks and gives a buffer of 0 bytes.
    m_stride = stride(width, bits);
    m_pixels = ZeroedBuffer(m_stride * static_cast<size_t>(height));
}

// Decided by the green mask alone; red and blue are not compared.
bool Bitmap::is565() const {
    return m_bits == 16 && m_masks && m_masks->green == 0x07E0;
}

// Explicit masks other than 5-6-5 are refused, even ones equal to the defaults of channelMasks().
bool Bitmap::isWritableLayout() const {
    return !m_masks || is565();
}

void Bitmap::requireWritableLayout() const {
    if (!isWritableLayout()) {
        throw ImageFormatError("画像フォーマットが不正です");
    }
}

// A palette shorter than the limit is accepted, and colourOfValue() covers the missing entries.
// Above 8 bits only an empty one fits. A refused palette leaves the current one in place.
void Bitmap::setPalette(std::vector<Colour> palette) {
    const size_t limit = m_bits <= 8 ? size_t{1} << m_bits : 0;
    if (palette.size() > limit) {
        throw std::invalid_argument("a colour table of " + std::to_string(palette.size()) +
                                    " entries does not fit " + std::to_string(m_bits) +
                                    "-bit pixels");
    }
    m_palette = std::move(palette);
}

std::span<const uint8_t> Bitmap::row(int32_t y) const {
    if (y < 0 || y >= m_height) {
        throw std::out_of_range("row " + std::to_string(y) + " outside a bitmap of height " +
                                std::to_string(m_height));
    }
    // Rows are stored bottom row first.
    const size_t stored = static_cast<size_t>(m_height - 1 - y);
    // With height 3, row 0 starts at 2 * m_stride. The span includes the padding bytes.
    return m_pixels.bytes().subspan(stored * m_stride, m_stride);
}

std::span<uint8_t> Bitmap::row(int32_t y) {
    // Going through the const overload keeps the bounds check and the row order in one place; the
    // cast removes the const added here.
    const auto r = std::as_const(*this).row(y);
    return {const_cast<uint8_t*>(r.data()), r.size()};
}

uint32_t Bitmap::pixelValue(int32_t x, int32_t y) const {
    const auto r = row(y);
    const PixelSlot slot = slotOf(x, m_width, m_bits);
    if (m_bits < 8) {
        return (r[slot.offset] >> slot.shift) & ((1u << m_bits) - 1);
    }
    // Bytes are joined lowest first: 10 20 30 (hex) in a 24-bit pixel read as 0x302010.
    uint32_t value = 0;
    for (size_t i = 0; i < static_cast<size_t>(m_bits) / 8; ++i) {
        value |= uint32_t{r[slot.offset + i]} << (8 * i);
    }
    return value;
}

void Bitmap::setPixelValue(int32_t x, int32_t y, uint32_t value) {
    const auto r = row(y);
    const PixelSlot slot = slotOf(x, m_width, m_bits);
    if (m_bits < 8) {
        // Only this pixel's bits change, and excess bits of value are cut off: writing 0x1C at x =
        // 1 of a 4-bit row whose first byte is 0xA7 gives 0xAC.
        const auto mask = static_cast<uint32_t>((1u << m_bits) - 1) << slot.shift;
        uint8_t& byte = r[slot.offset];
        byte = static_cast<uint8_t>((byte & ~mask) | ((value << slot.shift) & mask));
        return;
    }
    for (size_t i = 0; i < static_cast<size_t>(m_bits) / 8; ++i) {
        r[slot.offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

Colour Bitmap::pixelColour(int32_t x, int32_t y) const {
    return colourOfValue(pixelValue(x, y));
}

ColourMasks Bitmap::channelMasks() const {
    if (m_masks) {
        return *m_masks;
    }
    return m_bits == 16 ? kMasks555 : kMasksBgr;
}

Colour Bitmap::colourOfValue(uint32_t value) const {
    if (m_bits <= 8) {
        // An index past the palette's end reads as black instead of failing.
        return value < m_palette.size() ? m_palette[value] : kBlack;
    }
    const ColourMasks masks = channelMasks();
    return rgb(expandChannel(value, masks.red), expandChannel(value, masks.green),
               expandChannel(value, masks.blue));
}

}  // namespace kestrova
