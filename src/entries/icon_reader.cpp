#include "entries/icon_reader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "base/error.h"
#include "entries/icon_dib.h"
#include "entries/list_line.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "imaging/png_format.h"
#include "imaging/png_image.h"
#include "os/file_io.h"

namespace kestrova {

namespace {

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kCountAt = 4;
constexpr size_t kDirectoryEntrySize = 16;

struct DirectoryEntry {
    uint8_t width = 0;      // 0 means 256
    uint16_t bitCount = 0;  // in a cursor file the hotspot's y coordinate
    uint32_t bytes = 0;     // length of the image data
    uint32_t offset = 0;    // from the start of the file
};

DirectoryEntry readDirectoryEntry(ByteReader& reader, size_t index) {
    reader.seek(kIconHeaderSize + kDirectoryEntrySize * index, "ディレクトリ項目");
    DirectoryEntry entry;
    entry.width = reader.u8("ディレクトリ項目の幅");
    // Height, colour count, reserved byte and planes (a cursor's hotspot x) are not used.
    reader.skip(5, "ディレクトリ項目");
    entry.bitCount = reader.u16le("ディレクトリ項目のビット数");
    entry.bytes = reader.u32le("ディレクトリ項目のバイト数");
    entry.offset = reader.u32le("ディレクトリ項目の位置");
    return entry;
}

// Fields 1 and 2 of the list line, read once and applied to every bitmap image of the file.
// Unlike bitmap files, a negative field counts as absent.
struct LineSettings {
    std::optional<int32_t> mode;
    std::optional<int32_t> parameter;
};

std::optional<int32_t> nonNegativeField(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size()) {
        return std::nullopt;
    }
    const std::optional<int32_t> value = readInteger(fields[index]);
    return value && *value >= 0 ? value : std::nullopt;
}

void applyLineSettings(const LineSettings& settings, TDataStruct& entry) {
    if (settings.mode) {
        entry.TransMode = static_cast<int16_t>(*settings.mode);  // the low 16 bits
    }
    if (settings.parameter) {
        if (entry.TransMode == tmCorner) {
            entry.Corner = static_cast<int16_t>(*settings.parameter);
        } else if (entry.TransMode == tmColor) {
            entry.TransColor = static_cast<Colour>(*settings.parameter);
        }
    }
}

TDataStruct readPngImage(std::span<const uint8_t> data, const DirectoryEntry& directory,
                         const std::string& path) {
    TDataStruct entry;
    entry.DataType = kPngEntry;
    entry.FileName = path;
    entry.TransMode = tmOriginal;
    entry.Png = PngImage::validate(data);
    entry.PngData = std::vector<uint8_t>(data.begin(), data.end());
    // The PNG decoder accepts no side over 65535.
    entry.Width = static_cast<uint16_t>(entry.Png.width());
    entry.Height = static_cast<uint16_t>(entry.Png.height());
    entry.ColorBits = static_cast<uint8_t>(directory.bitCount);  // the low byte
    return entry;
}

TDataStruct readBitmapImage(std::span<const uint8_t> data, const DirectoryEntry& directory,
                            const std::string& path, const LineSettings& settings) {
    const IconBmpFiles files = rebuildIconBitmap(data, directory.width);
    TDataStruct entry;
    entry.DataType = kBitmapEntry;
    entry.FileName = path;
    entry.Bitmap = decodeBmp(files.colour);
    entry.Bitmap.requireWritableLayout();
    // Each image is written back as readers see it: a 24-bit image, which has no alpha, turns
    // its AND mask into alpha (tmAlpha); all others are written back unchanged with their AND
    // mask (tmMask), a 32-bit image with its own alpha, soft edges included.
    entry.TransMode = entry.Bitmap.bitCount() == 24 ? tmAlpha : tmMask;
    entry.MaskSize = files.maskBytes;
    entry.Mask = decodeBmp(files.mask);
    if (entry.Bitmap.empty() || entry.Mask.empty()) {
        throw ImageFormatError("画像が空です");
    }
    applyLineSettings(settings, entry);
    return entry;
}

[[noreturn]] void failFile(const std::string& path, const std::string& reason) {
    throw ImageFormatError("ファイル \"" + path + "\" を読み込めません。" + reason);
}

// The directory entries whose data lie inside a file of `size` bytes starting with `head` (at
// least its header and directory), up to the first entry that fails a check, whose reason then
// ends the walk: a short header, more entries than the file has room for, data past the end of
// the file, or images claiming more bytes together than the file has. Image data may overlap,
// but a small file may not repeat one large image in every directory entry: the entries would
// hold far more memory than the file justifies.
struct DirectoryWalk {
    std::vector<DirectoryEntry> images;
    std::optional<std::string> failure;
};

DirectoryWalk walkDirectory(uint64_t size, std::span<const uint8_t> head) {
    DirectoryWalk walk;
    if (size < kIconHeaderSize) {
        walk.failure = "ヘッダー (6 バイト) が途中で切れています";
        return walk;
    }
    ByteReader reader(head);
    reader.seek(kCountAt, "画像の数");
    const uint16_t count = reader.u16le("画像の数");
    const uint64_t directoryEntries = (size - kIconHeaderSize) / kDirectoryEntrySize;
    if (count > directoryEntries) {
        walk.failure = "ディレクトリに " + std::to_string(count) +
                       " 個の画像があるとされていますが、ファイルには " +
                       std::to_string(directoryEntries) + " 個分しかありません";
        return walk;
    }
    uint64_t claimedBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const DirectoryEntry directory = readDirectoryEntry(reader, i);
        const std::string image = "画像 " + std::to_string(i + 1);
        if (uint64_t{directory.offset} + directory.bytes > size) {
            walk.failure = image + " のデータ (位置 " + std::to_string(directory.offset) + "、" +
                           std::to_string(directory.bytes) +
                           " バイト) がファイルの終わりを越えています";
            return walk;
        }
        claimedBytes += directory.bytes;
        if (claimedBytes > size) {
            walk.failure = image +
                           " までの画像データの合計がファイルの長さを越えています "
                           "(データが重なり合っています)";
            return walk;
        }
        walk.images.push_back(directory);
    }
    return walk;
}

// Adds the images of an icon file; `dataOf` gives each image's data in directory order. Every
// image before the first failing directory entry is read, and its errors come first.
void readImages(uint64_t size, std::span<const uint8_t> head,
                const std::function<std::span<const uint8_t>(const DirectoryEntry&)>& dataOf,
                const std::vector<std::string>& fields, EntryList& list, int& imageCounter) {
    const std::string& path = fields.at(0);
    const DirectoryWalk walk = walkDirectory(size, head);
    const LineSettings settings{nonNegativeField(fields, 1), nonNegativeField(fields, 2)};
    const std::string name = displayName(path);
    for (size_t i = 0; i < walk.images.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const DirectoryEntry& directory = walk.images[i];
        const std::span<const uint8_t> data = dataOf(directory);
        try {
            // Image data that begins with the PNG signature is a PNG stream, whatever the
            // directory's size bytes say.
            TDataStruct entry = startsWithPngSignature(data)
                                    ? readPngImage(data, directory, path)
                                    : readBitmapImage(data, directory, path, settings);
            entry.ImageNumber = static_cast<uint16_t>(number);
            // Refused here, naming the image, when the icon would pass its limits with it.
            AddData(list, name + numberSuffix(number), std::move(entry));
        } catch (const ImageFormatError& error) {
            failFile(path, "画像 " + std::to_string(number) + ": " + error.what());
        }
        imageCounter = number;
    }
    if (walk.failure) {
        failFile(path, *walk.failure);
    }
}

}  // namespace

void readIconFile(const std::vector<std::string>& fields, EntryList& list, int& imageCounter) {
    readIconImages(readIconFileParts(pathFromUtf8(fields.at(0))), fields, list, imageCounter);
}

IconFileParts readIconFileParts(const std::filesystem::path& path) {
    FileReader file(path);
    IconFileParts parts;
    parts.size = file.size();
    const auto readPart = [&](uint64_t offset, uint64_t length) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        bytes.resize(file.readAt(offset, bytes));
        return bytes;
    };
    parts.directory = readPart(0, std::min<uint64_t>(parts.size, kIconHeaderSize));
    if (parts.directory.size() == kIconHeaderSize) {
        const uint64_t count = parts.directory[kCountAt] | parts.directory[kCountAt + 1] << 8;
        parts.directory =
            readPart(0, std::min(parts.size, kIconHeaderSize + kDirectoryEntrySize * count));
    }
    for (const DirectoryEntry& image : walkDirectory(parts.size, parts.directory).images) {
        parts.images.push_back(readPart(image.offset, image.bytes));
    }
    return parts;
}

void readIconImages(std::span<const uint8_t> file, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter) {
    readImages(
        file.size(), file,
        [&](const DirectoryEntry& image) { return file.subspan(image.offset, image.bytes); },
        fields, list, imageCounter);
}

void readIconImages(const IconFileParts& parts, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter) {
    size_t next = 0;
    readImages(
        parts.size, parts.directory,
        [&](const DirectoryEntry&) { return std::span<const uint8_t>(parts.images.at(next++)); },
        fields, list, imageCounter);
}

}  // namespace kestrova
