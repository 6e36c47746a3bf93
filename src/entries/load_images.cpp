#include "entries/load_images.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "base/error.h"
#include "entries/icon_reader.h"
#include "entries/list_line.h"
#include "entries/list_lines.h"
#include "entries/read_ahead.h"
#include "imaging/bmp_codec.h"
#include "imaging/png_image.h"
#include "imaging/png_stream_check.h"
#include "imaging/shared_bytes.h"
#include "os/file_io.h"

namespace kestrova {

namespace {

enum class SourceKind { kNone, kBitmap, kPng, kIcon };

SourceKind kindOf(const std::string& path) {
    const std::string extension = upperExtension(path);
    if (extension == ".BMP") {
        return SourceKind::kBitmap;
    }
    if (extension == ".PNG") {
        return SourceKind::kPng;
    }
    if (extension == ".ICO" || extension == ".CUR") {
        return SourceKind::kIcon;
    }
    return SourceKind::kNone;
}

constexpr std::string_view kEmptyImage = "画像が空です";

std::string loadMessage(const std::string& source, std::string_view reason) {
    return "ファイル \"" + source + "\" を読み込めません。" + std::string(reason);
}

// Rethrows the error being handled with the source file named in its message, keeping its class
// so that callers still tell format errors from read errors. File errors name the file already.
[[noreturn]] void rethrowNamingSource(const std::string& source) {
    try {
        throw;
    } catch (const FileError&) {
        throw;
    } catch (const ImageFormatError& e) {
        throw ImageFormatError(loadMessage(source, e.what()));
    } catch (const StreamReadError& e) {
        throw StreamReadError(loadMessage(source, e.what()));
    } catch (const Error& e) {
        throw Error(loadMessage(source, e.what()));
    }
}

// What `step` returns; its errors name `source`.
template <typename Step>
auto namingSource(const std::string& source, Step&& step) {
    try {
        return step();
    } catch (const Error&) {
        rethrowNamingSource(source);
    }
}

// The low 16 bits of a 32-bit value, as the signed 16-bit fields of a record hold them.
int16_t low16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

// A width x width image with the source's layout and palette holding the source rows from `top`
// (counted from the top) downwards, byte for byte.
Bitmap takeSquare(const Bitmap& source, int32_t top) {
    const int32_t width = source.width();
    Bitmap square(width, width, source.bitCount(), source.masks());
    square.setPalette(source.palette());
    for (int32_t y = 0; y < width; ++y) {
        const auto from = source.row(top + y);
        std::memcpy(square.row(y).data(), from.data(), from.size());
    }
    return square;
}

// Fields 1 and 2 of a list line applied to a bitmap file's record. Field 1 counts only when it
// is an integer of 0 or more; field 2's meaning depends on the mode that results.
void applyBitmapFields(const std::vector<std::string>& fields, TDataStruct& record) {
    if (fields.size() > 1) {
        const std::optional<int32_t> mode = readInteger(fields[1]);
        if (mode && *mode >= 0) {
            record.TransMode = low16(*mode);
        }
    }
    if (fields.size() > 2) {
        const std::optional<int32_t> value = readInteger(fields[2]);
        if (record.TransMode == tmCorner) {
            record.Corner = low16(value.value_or(0));
        } else if (record.TransMode == tmColor) {
            record.TransColor = value ? static_cast<Colour>(*value) : kTeal;
        }
    }
}

// A bitmap file's record as the file alone makes it: a new record starts as a bitmap entry in
// tmCorner with the top-left corner and teal. Errors name no source yet.
TDataStruct bitmapRecord(Bitmap image) {
    TDataStruct record;
    if (image.empty()) {
        throw ImageFormatError(std::string(kEmptyImage));
    }
    // Refused here rather than when the icon is written, so that the error names the file.
    image.requireWritableLayout();
    const int32_t width = image.width();
    // An image about twice as high as wide holds its colour square above its mask square; rows
    // from 2W downwards are not used.
    if (image.height() / width == 2) {
        record.TransMode = takesAlphaMask(image) ? tmAlpha : tmMask;
        record.Bitmap = takeSquare(image, 0);
        record.Mask = takeSquare(image, width);
    } else {
        record.Bitmap = std::move(image);
    }
    return record;
}

// Adds a bitmap file's record with the settings of its list line.
void addBitmapRecord(TDataStruct record, const std::vector<std::string>& fields, EntryList& list) {
    const std::string& source = fields[0];
    record.FileName = source;
    applyBitmapFields(fields, record);
    AddData(list, displayName(source), std::move(record));
}

// A PNG file validated: its bytes, in memory or left in the file, and its header.
struct LoadedPng {
    SharedBytes bytes;
    PngImage header;
};

// Files of this size and more are left where they are by a batch run: reading one whole into
// fresh memory costs a page fault per 4 KiB, far more on a virtual machine than reading it a
// buffer at a time, once to check it and once to copy it into the icon.
constexpr uint64_t kSmallestFileLeftInPlace = uint64_t{64} << 10;

// PNG bytes in memory, validated. Errors name no source yet.
LoadedPng validatedPng(std::vector<uint8_t> bytes) {
    LoadedPng loaded;
    loaded.header = PngImage::validate(bytes);
    loaded.bytes = std::move(bytes);
    return loaded;
}

// A PNG file is numbered after the icon images read so far in this call; the counter stays.
void addPngRecord(LoadedPng loaded, const std::string& source, EntryList& list, int imageCounter) {
    TDataStruct record;
    record.DataType = kPngEntry;
    record.FileName = source;
    record.TransMode = tmOriginal;
    record.Png = loaded.header;
    // The decoder refuses sizes over 65535, so the header's size fits the record's fields.
    record.Width = static_cast<uint16_t>(record.Png.width());
    record.Height = static_cast<uint16_t>(record.Png.height());
    record.ColorBits = 32;
    record.PngData = std::move(loaded.bytes);
    AddData(list, displayName(source) + numberSuffix(imageCounter + 1), std::move(record));
}

// A list line that names a source to load.
struct SourceLine {
    std::vector<std::string> fields;
    SourceKind kind = SourceKind::kNone;
    uint64_t size = 0;            // when the line was read
    std::error_code unreachable;  // why the system could not look at the path
};

// The fields of a line whose path has the extension of a kind that is loaded; nothing for a line
// without fields or with another extension.
std::optional<std::vector<std::string>> loadableFields(std::string_view line) {
    std::vector<std::string> fields = splitListLine(line);
    if (fields.empty() || kindOf(fields[0]) == SourceKind::kNone) {
        return std::nullopt;
    }
    return fields;
}

// The line as a source to load, or nothing for a line that is passed over: one without fields or
// with another extension, or whose path does not exist or names a folder, a device or a pipe
// (whose reading could block or never end). A regular file counts, and so does a link to one.
// A path the system cannot look at (a folder on the way that may not be searched, a name too
// long, a loop of links) may well name a source, and is reported as a file that cannot be opened
// is. A file where a folder should be on the way (ENOTDIR) is a path that leads nowhere, as
// surely as a missing name: nothing can exist there.
std::optional<SourceLine> sourceLine(std::string_view line) {
    std::optional<std::vector<std::string>> fields = loadableFields(line);
    if (!fields) {
        return std::nullopt;
    }
    const SourceKind kind = kindOf(fields->front());
    const std::filesystem::path path = pathFromUtf8(fields->front());
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) {
        return SourceLine{std::move(*fields), kind, size, {}};
    }
    // No regular file there, or none the system could look at: the path's status tells which.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec || status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    return SourceLine{std::move(*fields), kind, 0, ec};
}

// The next line of `lines` that names a source to load.
std::optional<SourceLine> nextSource(ListLines& lines) {
    while (const std::optional<std::string_view> line = lines.next()) {
        if (std::optional<SourceLine> source = sourceLine(*line)) {
            return source;
        }
    }
    return std::nullopt;
}

// Starting and ending a thread costs about as much as loading a few small files: a second
// thread pays for a megabyte of sources.
constexpr uint64_t kWorthAWorker = uint64_t{1} << 20;

// Sources read and decoded ahead of the one being added: enough to keep two threads busy, few
// enough that what they hold (about their files' size each, see heldBytes) stays small beside
// the entries.
constexpr size_t kMostSourcesAhead = 8;
constexpr uint64_t kMostBytesAhead = uint64_t{64} << 20;

// A source read, and decoded or validated as its kind asks: the record of a bitmap file, the
// bytes of an icon or cursor file given in memory or the parts of one read from its file (whose
// images are numbered as they are added), a PNG file checked. Errors name no source yet.
using PreparedSource =
    std::variant<std::monostate, TDataStruct, std::vector<uint8_t>, IconFileParts, LoadedPng>;

PreparedSource prepareBytes(SourceKind kind, std::vector<uint8_t> bytes) {
    switch (kind) {
        case SourceKind::kBitmap:
            return bitmapRecord(decodeBmp(bytes));
        case SourceKind::kIcon:
            return bytes;
        case SourceKind::kPng:
            return validatedPng(std::move(bytes));
        case SourceKind::kNone:
            break;
    }
    return std::monostate();
}

// A bitmap file read as far as its headers justify: a small header in a large file costs what
// its image costs. The bytes read are let go before the image is taken apart.
Bitmap readBmpFile(const std::filesystem::path& path) {
    FileReader file(path);
    std::vector<uint8_t> buffer;
    return decodeBmp(file.size(), [&](uint64_t offset, size_t length) {
        buffer.resize(length);
        buffer.resize(file.readAt(offset, buffer));
        return std::span<const uint8_t>(buffer);
    });
}

bool leftInPlace(const SourceLine& source, PngFileAccess pngAccess) {
    return source.kind == SourceKind::kPng && pngAccess == PngFileAccess::kLeaveLargeInPlace &&
           source.size >= kSmallestFileLeftInPlace;
}

// The bytes a source holds once it is prepared, about: none for a PNG file left in place.
uint64_t heldBytes(const SourceLine& source, PngFileAccess pngAccess) {
    return leftInPlace(source, pngAccess) ? 0 : source.size;
}

PreparedSource prepareFile(const SourceLine& source, PngFileAccess pngAccess) {
    const std::filesystem::path path = pathFromUtf8(source.fields[0]);
    if (source.unreachable) {
        throw cannotOpenError(path, source.unreachable);
    }
    if (leftInPlace(source, pngAccess)) {
        LoadedPng loaded;
        CheckedFile file;
        loaded.header = PngImage::validateFile(path, file);
        loaded.bytes = SharedBytes(std::move(file));
        return loaded;
    }
    if (source.kind == SourceKind::kBitmap) {
        return bitmapRecord(readBmpFile(path));
    }
    if (source.kind == SourceKind::kIcon) {
        return readIconFileParts(path);
    }
    return prepareBytes(source.kind, readFile(path));
}

// Adds the entries of a prepared source with the settings of its list line. An entry past the
// icon's limits is refused as it is appended, naming its source (and the image of an icon file,
// whose reader names it).
void addPrepared(PreparedSource prepared, const std::vector<std::string>& fields, EntryList& list,
                 int& imageCounter) {
    if (auto* iconBytes = std::get_if<std::vector<uint8_t>>(&prepared)) {
        readIconImages(*iconBytes, fields, list, imageCounter);
    } else if (auto* iconParts = std::get_if<IconFileParts>(&prepared)) {
        readIconImages(*iconParts, fields, list, imageCounter);
    } else if (auto* record = std::get_if<TDataStruct>(&prepared)) {
        namingSource(fields[0], [&] { addBitmapRecord(std::move(*record), fields, list); });
    } else if (auto* png = std::get_if<LoadedPng>(&prepared)) {
        namingSource(fields[0],
                     [&] { addPngRecord(std::move(*png), fields[0], list, imageCounter); });
    }
}

}  // namespace

void LoadImages(ListLines lines, EntryList& list, PngFileAccess pngAccess) {
    // Reading and decoding the files is most of the work of loading: a second thread does it
    // ahead while this one adds the entries in order, meeting the same first error. Errors of a
    // source name it.
    ReadAhead<SourceLine, PreparedSource> ahead(kMostSourcesAhead, [&](const SourceLine& source) {
        return namingSource(source.fields[0], [&] { return prepareFile(source, pngAccess); });
    });
    uint64_t bytesGiven = 0;
    uint64_t bytesAhead = 0;  // held by the sources given and not added yet
    bool linesLeft = true;
    // Numbers the images of icon and cursor files; PNG files are numbered after it.
    int imageCounter = 0;
    for (;;) {
        // Lines are looked at only as far ahead as sources are read ahead, so that a line past
        // an icon's limits ends the call before the lines after it cost anything.
        while (linesLeft && !ahead.full() &&
               (ahead.waiting() == 0 || bytesAhead < kMostBytesAhead)) {
            std::optional<SourceLine> source = nextSource(lines);
            if (!source) {
                linesLeft = false;
                break;
            }
            bytesGiven += source->size;
            bytesAhead += heldBytes(*source, pngAccess);
            if (bytesGiven >= kWorthAWorker) {
                ahead.startWorker();
            }
            ahead.give(std::move(*source));
        }
        if (ahead.waiting() == 0) {
            return;
        }
        auto [source, prepared] = ahead.take();
        bytesAhead -= heldBytes(source, pngAccess);
        addPrepared(std::move(prepared), source.fields, list, imageCounter);
    }
}

void LoadImages(const std::vector<std::string>& lines, EntryList& list, PngFileAccess pngAccess) {
    LoadImages(ListLines(lines), list, pngAccess);
}

bool namesSource(std::string_view line) {
    return sourceLine(line).has_value();
}

void forEachSourcePath(ListLines lines,
                       const std::function<void(const std::filesystem::path&)>& visit) {
    while (const std::optional<std::string_view> line = lines.next()) {
        if (const std::optional<std::vector<std::string>> fields = loadableFields(*line)) {
            visit(pathFromUtf8(fields->front()));
        }
    }
}

void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter) {
    const SourceKind kind = kindOf(fields.at(0));
    addPrepared(namingSource(fields[0], [&] { return prepareBytes(kind, std::move(bytes)); }),
                fields, list, imageCounter);
}

}  // namespace kestrova
