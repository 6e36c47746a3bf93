#include "entries/load_images.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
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
#include "imaging/bmp_codec.h"
#include "imaging/png_image.h"
#include "imaging/png_stream_check.h"
#include "imaging/shared_bytes.h"
#include "os/file_io.h"
#include "os/ordered_jobs.h"
#include "os/usable_cores.h"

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

// The size of an existing regular file (or of the one a link leads to), asked of the system once.
// Only such files count: folders are passed over like missing paths, and so are devices and
// pipes, whose reading could block or never end.
std::optional<uint64_t> existingFileSize(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(pathFromUtf8(path), ec);
    if (ec) {
        return std::nullopt;
    }
    return size;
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

struct SourceLine {
    std::vector<std::string> fields;
    SourceKind kind;
    uint64_t size;  // when the lines were read
};

// The lines that name a source to load, in order. Lines without fields, naming no existing file
// or with another extension are passed over.
std::vector<SourceLine> sourceLines(const std::vector<std::string>& lines) {
    std::vector<SourceLine> sources;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = splitListLine(line);
        if (fields.empty()) {
            continue;
        }
        const std::optional<uint64_t> size = existingFileSize(fields[0]);
        if (!size) {
            continue;
        }
        const SourceKind kind = kindOf(fields[0]);
        if (kind != SourceKind::kNone) {
            sources.push_back({std::move(fields), kind, *size});
        }
    }
    return sources;
}

// Starting a thread costs about as much as checking this much of the sources: below twice this
// the sources are read on the calling thread.
constexpr uint64_t kBytesPerWorker = uint64_t{192} << 10;
// What the sources read ahead of the one whose entries are being added may hold in memory, by
// their sizes; a PNG file checked where it lies holds only its worker's buffer.
constexpr uint64_t kBytesReadAhead = uint64_t{64} << 20;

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

// Whether the source is a PNG file checked where it lies rather than read into memory.
bool leftInPlace(const SourceLine& source, PngFileAccess pngAccess) {
    return source.kind == SourceKind::kPng && pngAccess == PngFileAccess::kLeaveLargeInPlace &&
           source.size >= kSmallestFileLeftInPlace;
}

PreparedSource prepareFile(const SourceLine& source, PngFileAccess pngAccess,
                           const WriteAheadPlace& ahead) {
    const std::filesystem::path path = pathFromUtf8(source.fields[0]);
    if (leftInPlace(source, pngAccess)) {
        LoadedPng loaded;
        CheckedFile file;
        loaded.header = PngImage::validateFile(path, file, ahead);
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

// Adds the entries of a prepared source with the settings of its list line.
void addPrepared(PreparedSource prepared, const std::vector<std::string>& fields, EntryList& list,
                 int& imageCounter) {
    if (auto* record = std::get_if<TDataStruct>(&prepared)) {
        addBitmapRecord(std::move(*record), fields, list);
    } else if (auto* iconBytes = std::get_if<std::vector<uint8_t>>(&prepared)) {
        readIconImages(*iconBytes, fields, list, imageCounter);
    } else if (auto* iconParts = std::get_if<IconFileParts>(&prepared)) {
        readIconImages(*iconParts, fields, list, imageCounter);
    } else if (auto* png = std::get_if<LoadedPng>(&prepared)) {
        addPngRecord(std::move(*png), fields[0], list, imageCounter);
    }
}

// An icon holds a 6-byte header and a 16-byte directory entry per image before the images'
// data, in list order without gaps; its count and offsets are 16- and 32-bit fields.
constexpr uint64_t kIconHeaderSize = 6;
constexpr uint64_t kIconDirEntrySize = 16;
constexpr size_t kMostIconImages = 0xFFFF;
constexpr uint64_t kLargestIcon = 0xFFFFFFFF;

// Where the bytes of each PNG file checked in place will lie in an icon made of the entries
// loaded, when every source is a PNG file, which makes one entry of its own size; nothing for the
// other sources and lists. The icon's temporary file is made only when something can be written
// ahead. Should a file change its size meanwhile, its check writes nothing ahead.
std::vector<WriteAheadPlace> writeAheadPlaces(const std::vector<SourceLine>& sources,
                                              PngFileAccess pngAccess, ReplacingWrite* output) {
    std::vector<WriteAheadPlace> places(sources.size());
    const bool allPng = std::all_of(sources.begin(), sources.end(), [](const SourceLine& source) {
        return source.kind == SourceKind::kPng;
    });
    if (output == nullptr || !allPng || sources.size() > kMostIconImages) {
        return places;
    }
    uint64_t offset = kIconHeaderSize + kIconDirEntrySize * sources.size();
    bool any = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (offset + sources[i].size > kLargestIcon) {
            break;  // the icon would fail to be written: nothing is written ahead from here on
        }
        if (leftInPlace(sources[i], pngAccess)) {
            places[i] = {output, offset, sources[i].size};
            any = true;
        }
        offset += sources[i].size;
    }
    if (any) {
        output->makeFileEarly();
    }
    return places;
}

// Threads for the sources: one per usable core, no more than there are sources or than their
// size pays for, and none where one would be all.
size_t workersFor(const std::vector<SourceLine>& sources) {
    uint64_t totalBytes = 0;
    for (const SourceLine& source : sources) {
        totalBytes += source.size;
    }
    const size_t workers = static_cast<size_t>(
        std::min<uint64_t>({usableCores(), sources.size(), totalBytes / kBytesPerWorker}));
    return workers < 2 ? 0 : workers;
}

}  // namespace

void LoadImages(const std::vector<std::string>& lines, EntryList& list,
                const LoadOptions& options) {
    const std::vector<SourceLine> sources = sourceLines(lines);
    // Reading and checking the files is most of the work of loading: worker threads do it while
    // this one adds the entries in list order, meeting the same first error.
    std::vector<uint64_t> weights;
    for (const SourceLine& source : sources) {
        weights.push_back(leftInPlace(source, options.pngAccess) ? 0 : source.size);
    }
    const std::vector<WriteAheadPlace> places =
        writeAheadPlaces(sources, options.pngAccess, options.iconOutput);
    const JobLimits limits{options.workers.value_or(workersFor(sources)), kBytesReadAhead};
    OrderedJobs<PreparedSource> jobs(
        sources.size(),
        [&](size_t i) { return prepareFile(sources[i], options.pngAccess, places[i]); },
        std::move(weights), limits);

    // Numbers the images of icon and cursor files; PNG files are numbered after it.
    int imageCounter = 0;
    for (const SourceLine& source : sources) {
        const std::vector<std::string>& fields = source.fields;
        addPrepared(namingSource(fields[0], [&] { return jobs.takeNext(options.whileWaiting); }),
                    fields, list, imageCounter);
    }
}

std::vector<std::filesystem::path> sourceFiles(const std::vector<std::string>& lines) {
    std::vector<std::filesystem::path> files;
    for (const SourceLine& source : sourceLines(lines)) {
        files.push_back(pathFromUtf8(source.fields[0]));
    }
    return files;
}

void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter) {
    const SourceKind kind = kindOf(fields.at(0));
    addPrepared(namingSource(fields[0], [&] { return prepareBytes(kind, std::move(bytes)); }),
                fields, list, imageCounter);
}

}  // namespace kestrova
