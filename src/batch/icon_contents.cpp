#include "batch/icon_contents.h"

#include <span>

#include "base/error.h"
#include "entries/icon_reader.h"
#include "imaging/byte_reader.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kDirectoryEntrySize = 16;
// Where an info header keeps its height, and where a PNG stream's header keeps its bit depth and
// colour type.
constexpr size_t kInfoHeightAt = 8;
constexpr size_t kPngBitDepthAt = 24;

void readHeader(std::span<const uint8_t> head, IconContents& contents) {
    if (head.size() < kIconHeaderSize) {
        return;
    }
    ByteReader reader(head);
    contents.hasHeader = true;
    contents.reserved = reader.u16le("予約フィールド");
    contents.type = reader.u16le("種類");
    contents.count = reader.u16le("画像の数");
    for (int i = 0; i < contents.count && reader.remaining() >= kDirectoryEntrySize; ++i) {
        IconImageFacts image;
        image.number = i + 1;
        image.widthByte = reader.u8("幅");
        image.heightByte = reader.u8("高さ");
        image.colourByte = reader.u8("色数");
        reader.skip(1, "予約バイト");
        image.planes = reader.u16le("プレーン数");
        image.bitCount = reader.u16le("ビット数");
        image.bytes = reader.u32le("バイト数");
        reader.skip(4, "位置");
        contents.images.push_back(image);
    }
}

// Bits per pixel of a PNG stream the reader has checked: its bit depth times its channels.
int pngBitsPerPixel(std::span<const uint8_t> png) {
    ByteReader reader(png, kPngBitDepthAt);
    const uint8_t depth = reader.u8("ビット深度");
    switch (reader.u8("カラータイプ")) {
        case 2:  // RGB
            return depth * 3;
        case 4:  // grey and alpha
            return depth * 2;
        case 6:  // RGBA
            return depth * 4;
        default:  // grey, palette
            return depth;
    }
}

void describeImage(const TDataStruct& entry, std::span<const uint8_t> data, IconImageFacts& image) {
    image.entry = &entry;
    image.png = entry.DataType == kPngEntry;
    if (image.png) {
        image.width = static_cast<int32_t>(entry.Png.width());
        image.height = static_cast<int32_t>(entry.Png.height());
        image.bits = pngBitsPerPixel(entry.PngData.span());
        return;
    }
    image.width = entry.Bitmap.width();
    image.height = entry.Bitmap.height();
    image.bits = entry.Bitmap.bitCount();
    ByteReader reader(data, kInfoHeightAt);
    image.headerHeight = reader.i32le("情報ヘッダーの高さ");
}

}  // namespace

std::vector<DirectorySize> directorySizes(const IconContents& contents) {
    std::vector<DirectorySize> sizes;
    for (const IconImageFacts& image : contents.images) {
        sizes.push_back({image.widthByte, image.heightByte, image.bitCount});
    }
    return sizes;
}

IconContents readIconContents(const std::string& path) {
    const IconFileParts parts = readIconFileParts(pathFromUtf8(path));
    IconContents contents;
    readHeader(parts.directory, contents);
    int imagesRead = 0;
    try {
        readIconImages(parts, {path}, contents.entries, imagesRead);
    } catch (const Error& e) {
        contents.failure = std::current_exception();
        contents.failureMessage = e.what();
        // The reader reads the images in order and stops at the first it refuses; a directory
        // that the file cannot hold whole is a fault of the directory.
        if (contents.images.size() == contents.count &&
            contents.entries.count() < contents.images.size()) {
            contents.failedImage = static_cast<int>(contents.entries.count()) + 1;
        }
    }
    for (size_t i = 0; i < contents.entries.count(); ++i) {
        describeImage(GetData(contents.entries, i), parts.images.at(i), contents.images.at(i));
    }
    return contents;
}

}  // namespace kestrova
