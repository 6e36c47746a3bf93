#include "entries/load_images.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "entries/icon_reader.h"
#include "entries/list_line.h"
#include "entries/read_ahead.h"
#include "imaging/bmp_codec.h"
#include "imaging/error.h"
#include "imaging/file_io.h"
#include "imaging/png_image.h"
#include "imaging/png_stream_check.h"
#include "imaging/shared_bytes.h"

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
TDataStruct bitmapRecord(std::span<const uint8_t> bytes) {
    TDataStruct record;
    Bitmap image = decodeBmp(bytes);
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

// A PNG file read and validated: its bytes and header.
struct LoadedPng {
    SharedBytes bytes;
    PngImage header;
};

// Validates PNG bytes, reading a mapped file's image data from the file.
PngImage validatePng(const SharedBytes& bytes) {
    return bytes.mapping() ? PngImage::validateMapped(*bytes.mapping()) : PngImage::validate(bytes);
}

// Reads a PNG file whole and validates it, with the errors of readFile and PngImage::validate;
// without `validate`, only reads it and its header's size, leaving the check to a PngChecks.
LoadedPng loadPng(const std::string& path, PngFileAccess access, bool validate) {
    LoadedPng loaded;
    const auto check = [&](const SharedBytes& bytes) {
        loaded.header = validate ? validatePng(bytes) : PngImage::header(bytes);
    };
    if (access == PngFileAccess::kMap) {
        loaded.bytes = readFileMapped(pathFromUtf8(path), check);
    } else {
        loaded.bytes = readFile(pathFromUtf8(path));
        check(loaded.bytes);
    }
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

// A PNG file whose bytes are read already.
void loadPngBytes(std::vector<uint8_t> bytes, const std::string& source, EntryList& list,
                  int imageCounter) {
    LoadedPng loaded;
    loaded.header = namingSource(source, [&] { return PngImage::validate(bytes); });
    loaded.bytes = std::move(bytes);
    addPngRecord(std::move(loaded), source, list, imageCounter);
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

// Starting and ending a thread costs about as much as loading a few small files: a second
// thread pays for a megabyte of sources.
constexpr uint64_t kWorthAWorker = uint64_t{1} << 20;

// A source file read, and decoded or validated as its kind asks: the record of a bitmap file,
// the bytes of an icon or cursor file (whose images are numbered as they are added), a PNG file
// checked.
using PreparedSource = std::variant<std::monostate, TDataStruct, std::vector<uint8_t>, LoadedPng>;

PreparedSource prepareSource(const SourceLine& source, PngFileAccess pngAccess, bool checkPng) {
    const std::string& path = source.fields[0];
    switch (source.kind) {
        case SourceKind::kBitmap:
            return bitmapRecord(readFile(pathFromUtf8(path)));
        case SourceKind::kIcon:
            return readFile(pathFromUtf8(path));
        case SourceKind::kPng:
            return loadPng(path, pngAccess, checkPng);
        case SourceKind::kNone:
            break;
    }
    return std::monostate();
}

// Source `index`'s prepared result, of type T; its errors name `source`.
template <typename T>
T takeNamingSource(ReadAhead<PreparedSource>& ahead, size_t index, const std::string& source) {
    return namingSource(source, [&] { return std::get<T>(ahead.take(index)); });
}

}  // namespace

// The PNG files whose checks a loading left running, and those checks.
struct PngChecks::State {
    std::vector<std::string> sources;  // as errors name them
    std::vector<SharedBytes> bytes;
    std::unique_ptr<ReadAhead<PngImage>> checks;
    size_t passed = 0;

    void add(const std::string& source, const SharedBytes& png) {
        sources.push_back(source);
        bytes.push_back(png);
    }

    // Starts checking every file added, on a second thread as well as on the caller's.
    void start() {
        if (checks) {
            return;
        }
        checks = std::make_unique<ReadAhead<PngImage>>(
            bytes.size(),
            [this](size_t i) {
                PngImage header;
                checkMappedBytes(pathFromUtf8(sources[i]), bytes[i],
                                 [&](const SharedBytes& png) { header = validatePng(png); });
                return header;
            },
            true);
    }

    // Waits for the checks of every file added and throws the first failure, as loading the
    // file would have thrown it.
    void finish() {
        start();
        for (; passed < sources.size(); ++passed) {
            namingSource(sources[passed], [&] { return checks->take(passed); });
        }
    }
};

namespace {

// LoadImages, or with `deferred` LoadImagesCheckingPngLater, whose PNG files it collects.
void loadSources(const std::vector<std::string>& lines, EntryList& list, PngFileAccess pngAccess,
                 const std::function<void(uint64_t bytes)>& memoryForecast,
                 PngChecks::State* deferred) {
    const std::vector<SourceLine> sources = sourceLines(lines);
    uint64_t totalBytes = 0;
    uint64_t heldBytes = 0;
    uint64_t pngBytes = 0;
    for (const SourceLine& source : sources) {
        totalBytes += source.size;
        pngBytes += source.kind == SourceKind::kPng ? source.size : 0;
        const bool mapped = source.kind == SourceKind::kPng && pngAccess == PngFileAccess::kMap &&
                            source.size >= kSmallestMappedFile;
        heldBytes += mapped ? 0 : source.size;
    }
    if (memoryForecast) {
        memoryForecast(heldBytes);
    }
    // Checking PNG files later pays where there are enough of them to keep a second thread
    // busy while the caller writes.
    if (deferred != nullptr && pngBytes < kWorthAWorker) {
        deferred = nullptr;
    }
    // Reading and decoding the files is most of the work of loading: a second thread does it
    // ahead while this one adds the entries in order, meeting the same first error.
    ReadAhead<PreparedSource> ahead(
        sources.size(),
        [&](size_t i) { return prepareSource(sources[i], pngAccess, deferred == nullptr); },
        totalBytes >= kWorthAWorker);

    // Numbers the images of icon and cursor files; PNG files are numbered after it.
    int imageCounter = 0;
    try {
        for (size_t i = 0; i < sources.size(); ++i) {
            const std::vector<std::string>& fields = sources[i].fields;
            switch (sources[i].kind) {
                case SourceKind::kBitmap:
                    addBitmapRecord(takeNamingSource<TDataStruct>(ahead, i, fields[0]), fields,
                                    list);
                    break;
                case SourceKind::kIcon:
                    readIconImages(std::get<std::vector<uint8_t>>(ahead.take(i)), fields, list,
                                   imageCounter);
                    break;
                case SourceKind::kPng: {
                    LoadedPng loaded = takeNamingSource<LoadedPng>(ahead, i, fields[0]);
                    if (deferred != nullptr) {
                        deferred->add(fields[0], loaded.bytes);
                    }
                    addPngRecord(std::move(loaded), fields[0], list, imageCounter);
                    break;
                }
                case SourceKind::kNone:
                    break;
            }
        }
    } catch (...) {
        // A PNG file before the failing line that fails its check is the first error.
        if (deferred != nullptr) {
            deferred->finish();
        }
        throw;
    }
    if (deferred != nullptr) {
        deferred->start();
    }
}

}  // namespace

PngChecks::PngChecks() : m_state(std::make_unique<State>()) {}
PngChecks::~PngChecks() = default;
PngChecks::PngChecks(PngChecks&&) noexcept = default;
PngChecks& PngChecks::operator=(PngChecks&&) noexcept = default;

void PngChecks::finish() {
    m_state->finish();
}

void LoadImages(const std::vector<std::string>& lines, EntryList& list, PngFileAccess pngAccess,
                const std::function<void(uint64_t bytes)>& memoryForecast) {
    loadSources(lines, list, pngAccess, memoryForecast, nullptr);
}

PngChecks LoadImagesCheckingPngLater(const std::vector<std::string>& lines, EntryList& list,
                                     const std::function<void(uint64_t bytes)>& memoryForecast) {
    PngChecks checks;
    loadSources(lines, list, PngFileAccess::kMap, memoryForecast, checks.m_state.get());
    return checks;
}

void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter) {
    switch (kindOf(fields.at(0))) {
        case SourceKind::kBitmap:
            addBitmapRecord(namingSource(fields[0], [&] { return bitmapRecord(bytes); }), fields,
                            list);
            break;
        case SourceKind::kPng:
            loadPngBytes(std::move(bytes), fields[0], list, imageCounter);
            break;
        case SourceKind::kIcon:
            readIconImages(bytes, fields, list, imageCounter);
            break;
        case SourceKind::kNone:
            break;
    }
}

}  // namespace kestrova
