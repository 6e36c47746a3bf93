#include "icon/compose.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "base/error.h"
#include "entries/icon_size.h"
#include "imaging/bitmap_ops.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "imaging/colour.h"
#include "imaging/row_colours.h"

namespace kestrova {

namespace {

constexpr const char* kMissingMask = "ストリームからの読み込みエラー";

// Compression field of the info header: plain rows, or 16-bit rows with colour masks.
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;

// Values of white in the 16-bit layouts: every channel bit set. The spare top bit of a 5-5-5
// pixel is no channel bit.
constexpr uint32_t kWhite555 = 0x7FFF;
constexpr uint32_t kWhite565 = 0xFFFF;

bool writesColourMasks(const Bitmap& image) {
    return image.bitCount() == 16 && image.is565();
}

// The colour table as an icon stores it: exactly 2^bits entries, a short palette padded with
// black (the colour that pixel values beyond the palette stand for).
std::vector<Colour> writtenColourTable(const Bitmap& image) {
    std::vector<Colour> table(colourTableEntries(image.bitCount()), kBlack);
    const auto& palette = image.palette();
    std::copy_n(palette.begin(), std::min(palette.size(), table.size()), table.begin());
    return table;
}

// The colour whose pixels become transparent in tmCorner and tmColor.
Colour keyColour(const TDataStruct& entry) {
    if (entry.TransMode == tmColor) {
        return resolveColour(entry.TransColor);
    }
    const Bitmap& bitmap = entry.Bitmap;
    const int32_t right = bitmap.width() - 1;
    const int32_t bottom = bitmap.height() - 1;
    switch (entry.Corner) {
        case 1:
            return bitmap.pixelColour(0, bottom);
        case 2:
            return bitmap.pixelColour(right, 0);
        case 3:
            return bitmap.pixelColour(right, bottom);
        default:
            // 0, and any number outside 0 to 3 that a list line gave: the top-left corner.
            return bitmap.pixelColour(0, 0);
    }
}

// Calls clear(x) for every pixel of a row whose mask bit is set, passing over whole bytes of
// clear bits at once: transparent pixels usually lie together.
template <class Clear>
void forEachMarked(std::span<const uint8_t> mask, int32_t width, Clear clear) {
    for (int32_t first = 0; first < width; first += 8) {
        const uint32_t byte = mask[first / 8];
        if (byte == 0) {
            continue;
        }
        const int32_t end = std::min(width, first + 8);
        for (int32_t x = first; x < end; ++x) {
            if ((byte & (0x80u >> (x - first))) != 0) {
                clear(x);
            }
        }
    }
}

template <int Bits>
void setIndexedRow(std::span<uint8_t> row, std::span<const uint8_t> mask, int32_t width,
                   uint32_t index) {
    constexpr int32_t kPerByte = 8 / Bits;
    constexpr uint32_t kValueMask = (1u << Bits) - 1;
    forEachMarked(mask, width, [&](int32_t x) {
        const int shift = 8 - Bits * (x % kPerByte + 1);
        uint8_t& byte = row[x / kPerByte];
        byte =
            static_cast<uint8_t>((byte & ~(kValueMask << shift)) | ((index & kValueMask) << shift));
    });
}

// The index that the transparent pixels of an indexed image take. Windows draws a pixel under a
// set AND bit as the screen XOR its table colour, so only an entry that is exactly black leaves
// the screen as it is. The first black entry of the written table (padding included) is used as
// it stands. A table without black gets one in the written table only: of the entries that no
// visible pixel uses, the one nearest to black turns black. With a key colour one always
// exists, since every pixel of the key colour is transparent. Were every entry in visible use,
// none could change without changing a visible pixel; the entry nearest to black is then used,
// which tints the transparent area as little as the table allows (a mask image, unlike a key
// colour, may leave every entry in use). `table` is the written table.
uint32_t transparentIndex(const Bitmap& image, const Bitmap& mask, std::vector<Colour>& table) {
    const auto black = std::find(table.begin(), table.end(), kBlack);
    if (black != table.end()) {
        return static_cast<uint32_t>(black - table.begin());
    }
    std::vector<bool> visible(table.size(), false);
    bool anyTransparent = false;
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            if (mask.pixelValue(x, y) == 0) {
                visible[image.pixelValue(x, y)] = true;
            } else {
                anyTransparent = true;
            }
        }
    }
    if (!anyTransparent) {
        return 0;  // no pixel takes it: the table stays as it is
    }
    std::vector<uint32_t> freeIndices;
    std::vector<Colour> freeColours;
    for (uint32_t i = 0; i < table.size(); ++i) {
        if (!visible[i]) {
            freeIndices.push_back(i);
            freeColours.push_back(table[i]);
        }
    }
    if (freeIndices.empty()) {
        return nearestPaletteIndex(table, kBlack);
    }
    const uint32_t index = freeIndices[nearestPaletteIndex(freeColours, kBlack)];
    table[index] = kBlack;
    return index;
}

// Gives every pixel of `row` under a set bit of `bits` (its mask row) the value that adds nothing
// to the screen behind the icon: in true colour all channel bits become 0 (the spare top bit of a
// 5-5-5 pixel stays), and at 32 bits the 4th byte too, as Windows and other readers take it for
// alpha and would draw a black pixel where it is not 0; in indexed layouts `blackIndex`, the index
// of a black entry. Pixels under clear bits keep their values. (Combining index bits with the
// indices of white and black instead would change visible pixels whenever black is not at index
// 0, and leave transparent ones coloured whenever white is not at the highest index.)
void clearTransparentPixels(const Bitmap& image, std::span<uint8_t> row,
                            std::span<const uint8_t> bits, uint32_t blackIndex) {
    const int32_t width = image.width();
    switch (image.bitCount()) {
        case 1:
            setIndexedRow<1>(row, bits, width, blackIndex);
            break;
        case 4:
            setIndexedRow<4>(row, bits, width, blackIndex);
            break;
        case 8:
            setIndexedRow<8>(row, bits, width, blackIndex);
            break;
        case 16: {
            const uint32_t keep = ~(image.is565() ? kWhite565 : kWhite555);
            forEachMarked(bits, width, [&](int32_t x) {
                row[2 * x] = static_cast<uint8_t>(row[2 * x] & keep);
                row[2 * x + 1] = static_cast<uint8_t>(row[2 * x + 1] & (keep >> 8));
            });
            break;
        }
        default: {
            // 24 bits: blue, green, red; 32 bits: the same and the alpha.
            const int32_t size = image.bitCount() / 8;
            forEachMarked(bits, width, [&](int32_t x) {
                std::memset(&row[static_cast<size_t>(x * size)], 0, static_cast<size_t>(size));
            });
            break;
        }
    }
}

// Whether a pixel of a 32-bit image that stays visible (under a clear bit of `mask`; any pixel
// without one) has a 4th byte other than 0. Windows takes the 4th bytes as alpha only then, and
// draws an image whose 4th bytes are all 0 through its AND mask alone.
bool hasVisibleAlpha(const Bitmap& image, const Bitmap* mask) {
    for (int32_t y = 0; y < image.height(); ++y) {
        const std::span<const uint8_t> row = image.row(y);
        const std::span<const uint8_t> bits =
            mask != nullptr ? mask->row(y) : std::span<const uint8_t>();
        for (int32_t x = 0; x < image.width(); ++x) {
            const bool transparent =
                !bits.empty() && (bits[static_cast<size_t>(x / 8)] & (0x80u >> (x % 8))) != 0;
            if (!transparent && row[static_cast<size_t>(4 * x + 3)] != 0) {
                return true;
            }
        }
    }
    return false;
}

// What the XOR rows change of the bitmap's rows.
struct RowChanges {
    const Bitmap* cleared = nullptr;  // the AND mask whose set bits mark pixels to clear, or none
    uint32_t blackIndex = 0;          // what cleared pixels of an indexed image take
    bool opaque = false;              // 32 bits: every 4th byte becomes FF before clearing
};

// Writes the XOR rows, bottom row first, each made as it is written from the bitmap's row, so
// that no copy of the image is held.
void writeChangedRows(const Bitmap& bitmap, const RowChanges& changes,
                      const ImageDataWriter& write) {
    std::vector<uint8_t> row(bitmap.rowStride());
    for (int32_t y = bitmap.height() - 1; y >= 0; --y) {
        const std::span<const uint8_t> held = bitmap.row(y);
        std::copy(held.begin(), held.end(), row.begin());
        if (changes.opaque) {
            for (size_t x = 0; x < static_cast<size_t>(bitmap.width()); ++x) {
                row[4 * x + 3] = 0xFF;
            }
        }
        if (changes.cleared != nullptr) {
            clearTransparentPixels(bitmap, row, changes.cleared->row(y), changes.blackIndex);
        }
        write(row);
    }
}

// Copies the part of a 1-bit mask that overlaps `fitted` (counted from the top-left) into it; the
// rest of `fitted` stays 0. A mask of another size than its bitmap is thus neither read nor
// written outside either image.
void fitMask(const Bitmap& mask, Bitmap& fitted) {
    const int32_t columns = std::min(mask.width(), fitted.width());
    const int32_t rows = std::min(mask.height(), fitted.height());
    const size_t wholeBytes = static_cast<size_t>(columns / 8);
    const int rest = columns % 8;
    for (int32_t y = 0; y < rows; ++y) {
        const std::span<const uint8_t> from = mask.row(y);
        const std::span<uint8_t> to = fitted.row(y);
        std::copy_n(from.begin(), wholeBytes, to.begin());
        if (rest != 0) {
            to[wholeBytes] = static_cast<uint8_t>(from[wholeBytes] & (0xFF00u >> rest));
        }
    }
}

// The 32-bit XOR rows of a tmAlpha entry, made one at a time as they are written, so that no
// image of them is held: every pixel's colour, and as its 4th byte the green component of the
// mask pixel at the same column and row (counted from the top). Places outside the mask, and
// every place when the entry has no mask, read as black: alpha 0.
class AlphaRows {
  public:
    AlphaRows(const Bitmap& bitmap, const Bitmap& mask)
        : m_colours(bitmap),
          m_maskColours(mask),
          m_maskRows(mask.height()),
          m_line(static_cast<size_t>(bitmap.width())),
          m_maskLine(static_cast<size_t>(bitmap.width()), kBlack),
          m_maskPart(m_maskLine.data(),
                     static_cast<size_t>(std::min(bitmap.width(), mask.width()))),
          m_row(stride(bitmap.width(), 32)) {}

    std::span<const uint8_t> row(int32_t y) {
        m_colours.read(y, m_line);
        if (y < m_maskRows) {
            m_maskColours.read(y, m_maskPart);
        } else {
            std::fill(m_maskPart.begin(), m_maskPart.end(), kBlack);
        }
        for (size_t x = 0; x < m_line.size(); ++x) {
            const Colour colour = m_line[x];
            m_row[4 * x] = blueOf(colour);
            m_row[4 * x + 1] = greenOf(colour);
            m_row[4 * x + 2] = redOf(colour);
            m_row[4 * x + 3] = greenOf(m_maskLine[x]);
        }
        return m_row;
    }

  private:
    RowColours m_colours;
    RowColours m_maskColours;
    int32_t m_maskRows;
    std::vector<Colour> m_line;
    std::vector<Colour> m_maskLine;
    std::span<Colour> m_maskPart;  // the columns the mask covers
    std::vector<uint8_t> m_row;
};

// Whether every alpha byte of a width x height tmAlpha image made with `mask` would be 0.
bool alphaIsZeroEverywhere(const Bitmap& mask, int32_t width, int32_t height) {
    const int32_t rows = std::min(height, mask.height());
    RowColours colours(mask);
    std::vector<Colour> line(static_cast<size_t>(std::min(width, mask.width())));
    for (int32_t y = 0; y < rows; ++y) {
        colours.read(y, line);
        if (std::any_of(line.begin(), line.end(), [](Colour c) { return greenOf(c) != 0; })) {
            return false;
        }
    }
    return true;
}

// Writes the XOR rows of a tmAlpha entry, bottom row first; all 0 when `hidden`.
void writeAlphaRows(const Bitmap& bitmap, const Bitmap& mask, bool hidden,
                    const ImageDataWriter& write) {
    if (hidden) {
        const std::vector<uint8_t> black(stride(bitmap.width(), 32), 0);
        for (int32_t y = 0; y < bitmap.height(); ++y) {
            write(black);
        }
        return;
    }
    AlphaRows rows(bitmap, mask);
    for (int32_t y = bitmap.height() - 1; y >= 0; --y) {
        write(rows.row(y));
    }
}

// The 40-byte info header of a width x height image of `bits` bits (its height counting the XOR
// and the AND rows), then the colour masks of a 5-6-5 image or the colour table of an indexed one.
void appendImageHeader(ByteWriter& writer, int32_t width, int32_t height, int bits, bool masks,
                       const std::vector<Colour>& table) {
    writer.u32le(static_cast<uint32_t>(kInfoHeaderSize));
    writer.i32le(width);
    writer.u32le(static_cast<uint32_t>(height) * 2);
    writer.u16le(1);  // planes
    writer.u16le(static_cast<uint16_t>(bits));
    writer.u32le(masks ? kCompressionBitfields : kCompressionRgb);
    writer.u32le(static_cast<uint32_t>(rowsBytes(width, height, bits)));
    writer.u32le(0);  // horizontal resolution
    writer.u32le(0);  // vertical resolution
    writer.u32le(static_cast<uint32_t>(colourTableEntries(bits)));
    writer.u32le(0);  // important colours
    if (masks) {
        writer.u32le(kMasks565.red);
        writer.u32le(kMasks565.green);
        writer.u32le(kMasks565.blue);
    }
    for (const Colour colour : table) {
        writer.u8(blueOf(colour));
        writer.u8(greenOf(colour));
        writer.u8(redOf(colour));
        writer.u8(0);
    }
}

}  // namespace

EntryImageSize MeasureEntryImage(TDataStruct& entry) {
    Bitmap& bitmap = entry.Bitmap;
    entry.MaskSize = static_cast<int64_t>(rowsBytes(bitmap.width(), bitmap.height(), 1));
    bitmap.requireWritableLayout();
    if (entry.TransMode == tmAlpha && bitmap.bitCount() == 24) {
        bitmap = convertTo32(bitmap);
    }
    return bitmapImageSize(entry);
}

void ComposeEntryImage(TDataStruct& entry, WorkImages& work, const ImageDataWriter& write,
                       const std::function<void()>& progress) {
    const Bitmap& bitmap = entry.Bitmap;
    bitmap.requireWritableLayout();
    const int32_t width = bitmap.width();
    const int32_t height = bitmap.height();
    const int mode = entry.TransMode;
    const bool keyed = mode == tmCorner || mode == tmColor;

    // The AND mask. Without one (tmAlpha but where its alpha is 0 everywhere, tmOriginal, and
    // mode numbers outside 0 to 4, which only a list line gives and which leave the image as it
    // is) every AND bit is 0.
    const Bitmap* andMask = nullptr;
    if (keyed) {
        // An empty image has no corner to take the key colour from, and no pixel to mark.
        work.mask = width > 0 && height > 0 ? reduceToMask(bitmap, keyColour(entry))
                                            : clearMask(width, height);
        andMask = &work.mask;
    } else if (mode == tmMask && !entry.Mask.empty()) {
        // A 1-bit mask is used as it stands, its set bits being the transparent pixels, whatever
        // colours its table gives them: the masks of icon images are such bit patterns.
        if (entry.Mask.bitCount() != 1) {
            entry.Mask = maskToOneBit(entry.Mask);
        }
        if (entry.Mask.width() == width && entry.Mask.height() == height) {
            andMask = &entry.Mask;
        } else {
            work.mask = clearMask(width, height);
            fitMask(entry.Mask, work.mask);
            andMask = &work.mask;
        }
    }

    // A 32-bit image whose alpha is 0 everywhere is drawn by Windows as if it had no alpha:
    // through its AND mask and its colours. Every AND bit set and every colour black make it draw
    // as the transparent image that its alpha describes, for readers that use the alpha and those
    // that do not alike.
    const bool hidden = mode == tmAlpha && width > 0 && height > 0 &&
                        alphaIsZeroEverywhere(entry.Mask, width, height);
    if (hidden) {
        work.mask = clearMask(width, height);
        fill(work.mask, kWhite);
        andMask = &work.mask;
    }

    // The XOR image: the entry's own bitmap as it is held when nothing changes it; where
    // transparent pixels are cleared or alpha is added, rows made one at a time as they are
    // written. No copy of the image is made. Transparent pixels are cleared, so that they add
    // nothing to the screen behind them, except in an icon or cursor file's own image in tmMask:
    // that is written back exactly as it was read, so that it looks as it did (cursors invert the
    // screen on purpose where a colour lies under a set AND bit); so is an image the program
    // made, whose soft edges are its own.
    const bool iconImageAsRead = mode == tmMask && keptAsHeld(entry);
    RowChanges changes;
    if (keyed || (mode == tmMask && !iconImageAsRead)) {
        changes.cleared = andMask;
    }
    std::vector<Colour> table = writtenColourTable(bitmap);
    if (changes.cleared != nullptr && bitmap.bitCount() <= 8) {
        changes.blackIndex = transparentIndex(bitmap, *changes.cleared, table);
    }
    // A 32-bit image without alpha (every 4th byte 0 where it shows, as GDI and most bitmap
    // writers leave it) is drawn by Windows through its AND mask, but readers that take the 4th
    // bytes as alpha show nothing of it. Alpha FF where the AND bit is 0 (and 0 with the cleared
    // pixels) shows it alike in both kinds of reader.
    changes.opaque = mode != tmAlpha && !iconImageAsRead && bitmap.bitCount() == 32 &&
                     !hasVisibleAlpha(bitmap, andMask);

    if (progress) {
        progress();
    }

    std::vector<uint8_t> header;
    ByteWriter writer(header);
    if (mode == tmAlpha) {
        appendImageHeader(writer, width, height, 32, false, {});
        write(header);
        writeAlphaRows(bitmap, entry.Mask, hidden, write);
    } else {
        appendImageHeader(writer, width, height, bitmap.bitCount(), writesColourMasks(bitmap),
                          table);
        write(header);
        if (changes.cleared != nullptr || changes.opaque) {
            writeChangedRows(bitmap, changes, write);
        } else {
            write(bitmap.pixels());
        }
    }
    if (mode == tmMask && andMask == nullptr) {
        throw StreamReadError(kMissingMask);
    }
    if (andMask != nullptr) {
        write(andMask->pixels());
    } else {
        const std::vector<uint8_t> clearRow(stride(width, 1), 0);
        for (int32_t y = 0; y < height; ++y) {
            write(clearRow);
        }
    }
}

void ComposeEntryImage(TDataStruct& entry, WorkImages& work, std::vector<uint8_t>& out,
                       const std::function<void()>& progress) {
    const auto append = [&](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    ComposeEntryImage(entry, work, ImageDataWriter(append), progress);
}

}  // namespace kestrova
