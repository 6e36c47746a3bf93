#include "icon/make_icon.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "icon/compose.h"
#include "imaging/byte_reader.h"
#include "imaging/error.h"
#include "imaging/file_io.h"

namespace kestrova {

namespace {

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconDirEntrySize = 16;
constexpr uint16_t kIconType = 1;

// The header's count and every image offset are 16- and 32-bit fields; a list beyond them
// would give a file whose directory points at the wrong data.
constexpr size_t kMaxImages = std::numeric_limits<uint16_t>::max();
constexpr uint64_t kMaxFileSize = std::numeric_limits<uint32_t>::max();
constexpr const char* kTooManyImages = "アイコンに入れられる画像は 65535 個までです";
constexpr const char* kFileTooLarge = "アイコンファイルが 4 GB を超えます";

struct DirectoryEntry {
    uint8_t width = 0;  // low 8 bits: 256 gives 0; 0 and 0 mark PNG data
    uint8_t height = 0;
    uint8_t colourCount = 0;
    uint16_t bitCount = 0;
    uint32_t bytes = 0;
};

DirectoryEntry pngDirectoryEntry(const TDataStruct& entry) {
    DirectoryEntry d;
    // Fewer than 8 bits declare a palette of 2^bits colours, kept to 8 bits.
    d.colourCount = entry.ColorBits < 8 ? static_cast<uint8_t>(1u << entry.ColorBits) : uint8_t{0};
    d.bitCount = entry.ColorBits;
    if (entry.PngData.size() > kMaxFileSize) {
        throw ImageFormatError(kFileTooLarge);
    }
    d.bytes = static_cast<uint32_t>(entry.PngData.size());
    return d;
}

DirectoryEntry bitmapDirectoryEntry(TDataStruct& entry) {
    const EntryImageSize size = MeasureEntryImage(entry);
    DirectoryEntry d;
    d.width = static_cast<uint8_t>(entry.Bitmap.width());
    d.height = static_cast<uint8_t>(entry.Bitmap.height());
    d.colourCount = static_cast<uint8_t>(size.bitCount == 1 ? 2 : size.bitCount == 4 ? 16 : 0);
    d.bitCount = static_cast<uint16_t>(size.bitCount);
    d.bytes = size.bytes;
    return d;
}

// The icon file as it is built: header, directory and composed bitmap images in one buffer, PNG
// entries as their own bytes where they are. A file of large PNG images thus costs no copy of
// them in memory, and no second allocation of their size; mapped PNG files are copied from file
// to file by the system.
struct IconPieces {
    std::vector<uint8_t> composed;
    // Where each piece lies: a stretch of `composed` or an entry's PngData.
    struct Piece {
        size_t from = 0;
        size_t to = 0;
        const SharedBytes* png = nullptr;
    };
    std::vector<Piece> pieces;
    size_t composedTaken = 0;  // how much of `composed` the pieces cover

    // Makes the bytes composed since the last piece a piece of their own.
    void closeComposedPiece() {
        if (composed.size() > composedTaken) {
            pieces.push_back({composedTaken, composed.size(), nullptr});
            composedTaken = composed.size();
        }
    }
    void addPng(const SharedBytes& png) {
        closeComposedPiece();
        pieces.push_back({0, 0, &png});
    }

    /// The pieces in order; the composed ones share the composed bytes, which this gives up.
    std::vector<SharedBytes> take() {
        const SharedBytes shared(std::move(composed));
        std::vector<SharedBytes> out;
        for (const Piece& piece : pieces) {
            out.push_back(piece.png ? *piece.png : shared.slice(piece.from, piece.to - piece.from));
        }
        return out;
    }
};

IconPieces composeIcon(EntryList& list, const ProgressCallback& progress) {
    const size_t count = list.count();
    if (count > kMaxImages) {
        throw ImageFormatError(kTooManyImages);
    }
    IconPieces icon;
    std::vector<uint8_t>& out = icon.composed;
    ByteWriter writer(out);
    writer.u16le(0);  // reserved
    writer.u16le(kIconType);
    writer.u16le(static_cast<uint16_t>(count));

    // Directory pass: each image's data follows the previous one's without a gap.
    uint64_t offset = kIconHeaderSize + kIconDirEntrySize * count;
    uint64_t pngBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        TDataStruct& entry = GetData(list, i);
        const DirectoryEntry d =
            entry.DataType == kPngEntry ? pngDirectoryEntry(entry) : bitmapDirectoryEntry(entry);
        writer.u8(d.width);
        writer.u8(d.height);
        writer.u8(d.colourCount);
        writer.u8(0);     // reserved
        writer.u16le(1);  // planes
        writer.u16le(d.bitCount);
        writer.u32le(d.bytes);
        writer.u32le(static_cast<uint32_t>(offset));
        offset += d.bytes;
        if (entry.DataType == kPngEntry) {
            pngBytes += d.bytes;
        }
        if (offset > kMaxFileSize) {
            throw ImageFormatError(kFileTooLarge);
        }
    }

    // Data pass, over the same entries in the same order.
    out.reserve(static_cast<size_t>(offset - pngBytes));
    WorkImages work;
    for (size_t i = 0; i < count; ++i) {
        TDataStruct& entry = GetData(list, i);
        if (entry.DataType == kPngEntry) {
            icon.addPng(entry.PngData);
        } else {
            ComposeEntryImage(entry, work, out, progress);
        }
    }
    icon.closeComposedPiece();
    return icon;
}

}  // namespace

std::vector<uint8_t> buildIcon(EntryList& list, const ProgressCallback& progress) {
    IconPieces icon = composeIcon(list, progress);
    std::vector<uint8_t> bytes;
    for (const SharedBytes& piece : icon.take()) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

void MakeIcon(EntryList& list, const std::filesystem::path& path,
              const ProgressCallback& progress) {
    IconPieces icon = composeIcon(list, progress);
    writeFileReplacing(path, icon.take());
}

}  // namespace kestrova
