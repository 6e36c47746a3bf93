#include "icon/make_icon.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "entries/icon_size.h"
#include "icon/compose.h"
#include "imaging/byte_reader.h"
#include "os/file_io.h"
#include "os/file_sink.h"

namespace kestrova {

namespace {

constexpr uint16_t kIconType = 1;

struct DirectoryEntry {
    uint8_t width = 0;  // 0 means 256 or more
    uint8_t height = 0;
    uint8_t colourCount = 0;
    uint16_t bitCount = 0;
    uint32_t bytes = 0;
};

// Readers pick the image to show by these bytes, so they hold the real size up to 255; larger
// sizes cannot be told, and 0 says 256, the largest a directory can, rather than the low 8 bits.
uint8_t sizeByte(int64_t pixels) {
    return pixels >= 256 ? 0 : static_cast<uint8_t>(pixels);
}

// The message of an error that one entry caused: it names the entry's source, and for an image
// of an icon or cursor file its number, so that the user can find it among many.
std::string entryMessage(const TDataStruct& entry, const char* reason) {
    const std::string image =
        entry.ImageNumber != 0 ? "の画像 " + std::to_string(entry.ImageNumber) + " " : "の画像";
    return "ファイル \"" + entry.FileName + "\" " + image + "をアイコンに書き込めません。" + reason;
}

// What `step` on `entry` returns; its image errors name the entry. File errors are about files
// that name themselves.
template <typename Step>
auto namingEntry(const TDataStruct& entry, Step&& step) {
    try {
        return step();
    } catch (const StreamReadError& e) {
        throw StreamReadError(entryMessage(entry, e.what()));
    } catch (const ImageFormatError& e) {
        throw ImageFormatError(entryMessage(entry, e.what()));
    }
}

DirectoryEntry pngDirectoryEntry(const TDataStruct& entry) {
    DirectoryEntry d;
    d.width = sizeByte(entry.Width);
    d.height = sizeByte(entry.Height);
    // Fewer than 8 bits declare a palette of 2^bits colours, kept to 8 bits.
    d.colourCount = entry.ColorBits < 8 ? static_cast<uint8_t>(1u << entry.ColorBits) : uint8_t{0};
    d.bitCount = entry.ColorBits;
    if (entry.PngData.byteCount() > kMaxIconFileSize) {
        throw ImageFormatError(kIconTooLarge);
    }
    d.bytes = static_cast<uint32_t>(entry.PngData.byteCount());
    return d;
}

DirectoryEntry bitmapDirectoryEntry(TDataStruct& entry) {
    const EntryImageSize size = MeasureEntryImage(entry);
    DirectoryEntry d;
    d.width = sizeByte(entry.Bitmap.width());
    d.height = sizeByte(entry.Bitmap.height());
    d.colourCount = static_cast<uint8_t>(size.bitCount == 1 ? 2 : size.bitCount == 4 ? 16 : 0);
    d.bitCount = static_cast<uint16_t>(size.bitCount);
    d.bytes = size.bytes;
    return d;
}

// Composed bitmap images are gathered up to this size and then written, so that a large icon
// goes out in few writes while the buffer stays small and is used again.
constexpr size_t kWriteBatch = size_t{32} << 10;

// Writes the icon to `sink`: header and directory, then each entry's data in the same order,
// bitmaps composed one at a time, PNG entries as their own bytes (large ones written straight
// from where they are, in memory or in their file). No image of the icon is held longer than its
// writing takes.
void writeIcon(EntryList& list, FileSink& sink, const ProgressCallback& progress) {
    const size_t count = list.count();
    // Loading refuses entries beyond the icon's limits as they are appended, but settings changed
    // since (in the window, a bitmap put into tmAlpha is written at 32 bits) change the sizes.
    if (count > kMaxIconImages) {
        throw ImageFormatError(kTooManyImages);
    }
    std::vector<uint8_t> pending;
    pending.reserve(2 * kWriteBatch);
    ByteWriter writer(pending);
    writer.u16le(0);  // reserved
    writer.u16le(kIconType);
    writer.u16le(static_cast<uint16_t>(count));

    // Directory pass: each image's data follows the previous one's without a gap. Every entry is
    // measured, and the icon's size checked, before anything is written.
    uint64_t offset = kIconHeaderSize + kIconDirEntrySize * count;
    for (size_t i = 0; i < count; ++i) {
        TDataStruct& entry = GetData(list, i);
        const DirectoryEntry d = namingEntry(entry, [&] {
            return entry.DataType == kPngEntry ? pngDirectoryEntry(entry)
                                               : bitmapDirectoryEntry(entry);
        });
        writer.u8(d.width);
        writer.u8(d.height);
        writer.u8(d.colourCount);
        writer.u8(0);     // reserved
        writer.u16le(1);  // planes
        writer.u16le(d.bitCount);
        writer.u32le(d.bytes);
        writer.u32le(static_cast<uint32_t>(offset));
        offset += d.bytes;
        if (offset > kMaxIconFileSize) {
            throw ImageFormatError(kIconTooLarge);
        }
    }

    // Data pass, over the same entries in the same order. Small pieces of a composed image join
    // the buffer; its rows go to the sink as they are held, never copied into the buffer.
    const ImageDataWriter writeImageData = [&](std::span<const uint8_t> bytes) {
        if (bytes.size() < kWriteBatch) {
            pending.insert(pending.end(), bytes.begin(), bytes.end());
        } else {
            sink.write(pending);
            pending.clear();
            sink.write(bytes);
        }
        if (pending.size() >= kWriteBatch) {
            sink.write(pending);
            pending.clear();
        }
    };
    WorkImages work;
    for (size_t i = 0; i < count; ++i) {
        TDataStruct& entry = GetData(list, i);
        if (entry.DataType != kPngEntry) {
            namingEntry(entry, [&] { ComposeEntryImage(entry, work, writeImageData, progress); });
        } else if (entry.PngData.file() == nullptr && entry.PngData.size() < kWriteBatch) {
            // Small images join the buffer instead of costing a write each.
            pending.insert(pending.end(), entry.PngData.begin(), entry.PngData.end());
        } else {
            sink.write(pending);
            pending.clear();
            writeSharedBytes(sink, entry.PngData);
        }
        if (pending.size() >= kWriteBatch) {
            sink.write(pending);
            pending.clear();
        }
    }
    sink.write(pending);
}

}  // namespace

std::vector<uint8_t> buildIcon(EntryList& list, const ProgressCallback& progress) {
    MemorySink sink;
    writeIcon(list, sink, progress);
    return sink.take();
}

void MakeIcon(EntryList& list, const std::filesystem::path& path,
              const ProgressCallback& progress) {
    writeFileReplacing(path, [&](FileSink& sink) { writeIcon(list, sink, progress); });
}

void MakeIcon(EntryList& list, ReplacingWrite& output, const ProgressCallback& progress) {
    output.write([&](FileSink& sink) { writeIcon(list, sink, progress); });
}

}  // namespace kestrova
