#include "entries/icon_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "entries/icon_dib.h"
#include "entries/list_line.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "base/error.h"
#include "os/file_io.h"
#include "imaging/png_format.h"
#include "imaging/png_image.h"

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

}  // namespace

void readIconFile(const std::vector<std::string>& fields, EntryList& list, int& imageCounter) {
    const std::vector<uint8_t> file = readFile(pathFromUtf8(fields.at(0)));
    readIconImages(file, fields, list, imageCounter);
}

void readIconImages(std::span<const uint8_t> file, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter) {
    const std::string& path = fields.at(0);
    if (file.size() < kIconHeaderSize) {
        failFile(path, "ヘッダー (6 バイト) が途中で切れています");
    }
    ByteReader reader(file);
    reader.seek(kCountAt, "画像の数");
    const uint16_t count = reader.u16le("画像の数");
    // Checked before any image is read, so that a short file claiming many images fails at once.
    const size_t directoryEntries = (file.size() - kIconHeaderSize) / kDirectoryEntrySize;
    if (count > directoryEntries) {
        failFile(path, "ディレクトリに " + std::to_string(count) +
                           " 個の画像があるとされていますが、ファイルには " +
                           std::to_string(directoryEntries) + " 個分しかありません");
    }

    const LineSettings settings{nonNegativeField(fields, 1), nonNegativeField(fields, 2)};
    const std::string name = displayName(path);
    // Image data may overlap, but together they may not claim more bytes than the file has:
    // otherwise a small file could repeat one large image in every directory entry, and the
    // entries would hold far more memory than the file justifies.
    uint64_t claimedBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const int number = static_cast<int>(i) + 1;
        const DirectoryEntry directory = readDirectoryEntry(reader, i);
        const std::string image = "画像 " + std::to_string(number);
        if (uint64_t{directory.offset} + directory.bytes > file.size()) {
            failFile(path, image + " のデータ (位置 " + std::to_string(directory.offset) + "、" +
                               std::to_string(directory.bytes) +
                               " バイト) がファイルの終わりを越えています");
        }
        claimedBytes += directory.bytes;
        if (claimedBytes > file.size()) {
            failFile(path, image +
                               " までの画像データの合計がファイルの長さを越えています "
                               "(データが重なり合っています)");
        }
        const std::span<const uint8_t> data = file.subspan(directory.offset, directory.bytes);

        TDataStruct entry;
        try {
            // Image data that begins with the PNG signature is a PNG stream, whatever the
            // directory's size bytes say.
            entry = startsWithPngSignature(data) ? readPngImage(data, directory, path)
                                                 : readBitmapImage(data, directory, path, settings);
        } catch (const ImageFormatError& error) {
            failFile(path, image + ": " + error.what());
        }
        entry.ImageNumber = static_cast<uint16_t>(number);
        AddData(list, name + numberSuffix(number), std::move(entry));
        imageCounter = number;
    }
}

}  // namespace kestrova
