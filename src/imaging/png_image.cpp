#include "imaging/png_image.h"

#include <spng.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "base/error.h"
#include "imaging/byte_reader.h"
#include "imaging/png_format.h"
#include "imaging/png_inflater.h"
#include "imaging/png_stream_check.h"
#include "os/file_io.h"
#include "os/thread_object.h"

namespace kestrova {
namespace {

// PNG allows 2^31 - 1 pixels a side; the icon format and the program take no more than this.
constexpr uint32_t kMaxDimension = 65535;
// Ancillary chunks (text, colour profiles, EXIF) are held by libspng while it reads; these bound
// what one of them, and all of them together, may make it hold. Image data is not cached.
constexpr size_t kMaxChunkBytes = size_t{16} << 20;
constexpr size_t kMaxChunkCacheBytes = size_t{64} << 20;
// Largest image decodeRgba and decodePreview produce: 8192 x 8192 pixels.
constexpr uint64_t kMaxRgbaBytes = uint64_t{256} << 20;
constexpr size_t kRgbaPixelBytes = 4;

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// libspng's error codes in the program's words. The switch names every code of libspng's enum
// (the compiler warns of one left out), also those only a misuse of the library or its encoder
// gives, so that none reaches a message in libspng's English.
std::string reasonOf(int spngError) {
    static_assert(kMaxDimension == 65535, "the reasons for a width or height name the limit");
    switch (static_cast<spng_errno>(spngError)) {
        case SPNG_IO_ERROR:
            return "データを読み込めません";
        case SPNG_IO_EOF:
            return "データが途中で終わっています";
        case SPNG_OK:
            return "エラーはありません";
        case SPNG_EINVAL:
            return "ライブラリへの引数が不正です";
        case SPNG_EMEM:
            return "メモリが足りません";
        case SPNG_EOVERFLOW:
            return "大きさの計算があふれました";
        case SPNG_ESIGNATURE:
            return "先頭が PNG のシグネチャではありません";
        case SPNG_EWIDTH:
            return "画像の幅が不正です";
        case SPNG_EHEIGHT:
            return "画像の高さが不正です";
        case SPNG_EUSER_WIDTH:
            return "画像の幅が上限の 65535 画素を超えています";
        case SPNG_EUSER_HEIGHT:
            return "画像の高さが上限の 65535 画素を超えています";
        case SPNG_EBIT_DEPTH:
            return "ビット深度が不正です";
        case SPNG_ECOLOR_TYPE:
            return "カラータイプが不正です";
        case SPNG_ECOMPRESSION_METHOD:
            return "圧縮方式が不正です";
        case SPNG_EFILTER_METHOD:
            return "フィルター方式が不正です";
        case SPNG_EINTERLACE_METHOD:
            return "インターレース方式が不正です";
        case SPNG_EIHDR_SIZE:
            return "IHDR チャンクの長さが不正です";
        case SPNG_ENOIHDR:
            return "IHDR チャンクがありません";
        case SPNG_ECHUNK_POS:
            return "チャンクの位置が不正です";
        case SPNG_ECHUNK_SIZE:
            return "チャンクの長さが不正です";
        case SPNG_ECHUNK_CRC:
            return "チャンクの CRC が一致しません";
        case SPNG_ECHUNK_TYPE:
            return "チャンクの種類が不正です";
        case SPNG_ECHUNK_UNKNOWN_CRITICAL:
            return "未知の必須チャンクがあります";
        case SPNG_EDUP_PLTE:
            return "PLTE チャンクが重複しています";
        case SPNG_EDUP_CHRM:
            return "cHRM チャンクが重複しています";
        case SPNG_EDUP_GAMA:
            return "gAMA チャンクが重複しています";
        case SPNG_EDUP_ICCP:
            return "iCCP チャンクが重複しています";
        case SPNG_EDUP_SBIT:
            return "sBIT チャンクが重複しています";
        case SPNG_EDUP_SRGB:
            return "sRGB チャンクが重複しています";
        case SPNG_EDUP_BKGD:
            return "bKGD チャンクが重複しています";
        case SPNG_EDUP_HIST:
            return "hIST チャンクが重複しています";
        case SPNG_EDUP_TRNS:
            return "tRNS チャンクが重複しています";
        case SPNG_EDUP_PHYS:
            return "pHYs チャンクが重複しています";
        case SPNG_EDUP_TIME:
            return "tIME チャンクが重複しています";
        case SPNG_EDUP_OFFS:
            return "oFFs チャンクが重複しています";
        case SPNG_EDUP_EXIF:
            return "eXIf チャンクが重複しています";
        case SPNG_ECHRM:
            return "cHRM チャンクが不正です";
        case SPNG_EPLTE_IDX:
            return "パレットにない色番号があります";
        case SPNG_ETRNS_COLOR_TYPE:
            return "tRNS チャンクがカラータイプに合いません";
        case SPNG_ETRNS_NO_PLTE:
            return "tRNS チャンクの前にパレット (PLTE) がありません";
        case SPNG_EGAMA:
            return "gAMA チャンクが不正です";
        case SPNG_EICCP_NAME:
            return "iCCP チャンクのプロファイル名が不正です";
        case SPNG_EICCP_COMPRESSION_METHOD:
            return "iCCP チャンクの圧縮方式が不正です";
        case SPNG_ESBIT:
            return "sBIT チャンクが不正です";
        case SPNG_ESRGB:
            return "sRGB チャンクが不正です";
        case SPNG_ETEXT:
            return "tEXt チャンクが不正です";
        case SPNG_ETEXT_KEYWORD:
            return "tEXt チャンクのキーワードが不正です";
        case SPNG_EZTXT:
            return "zTXt チャンクが不正です";
        case SPNG_EZTXT_COMPRESSION_METHOD:
            return "zTXt チャンクの圧縮方式が不正です";
        case SPNG_EITXT:
            return "iTXt チャンクが不正です";
        case SPNG_EITXT_COMPRESSION_FLAG:
            return "iTXt チャンクの圧縮フラグが不正です";
        case SPNG_EITXT_COMPRESSION_METHOD:
            return "iTXt チャンクの圧縮方式が不正です";
        case SPNG_EITXT_LANG_TAG:
            return "iTXt チャンクの言語タグが不正です";
        case SPNG_EITXT_TRANSLATED_KEY:
            return "iTXt チャンクの翻訳されたキーワードが不正です";
        case SPNG_EBKGD_NO_PLTE:
            return "bKGD チャンクの前にパレット (PLTE) がありません";
        case SPNG_EBKGD_PLTE_IDX:
            return "bKGD チャンクの色番号がパレットにありません";
        case SPNG_EHIST_NO_PLTE:
            return "hIST チャンクの前にパレット (PLTE) がありません";
        case SPNG_EPHYS:
            return "pHYs チャンクが不正です";
        case SPNG_ESPLT_NAME:
            return "sPLT チャンクのパレット名が不正です";
        case SPNG_ESPLT_DUP_NAME:
            return "sPLT チャンクのパレット名が重複しています";
        case SPNG_ESPLT_DEPTH:
            return "sPLT チャンクのサンプルのビット深度が不正です";
        case SPNG_ETIME:
            return "tIME チャンクが不正です";
        case SPNG_EOFFS:
            return "oFFs チャンクが不正です";
        case SPNG_EEXIF:
            return "eXIf チャンクが不正です";
        case SPNG_EIDAT_TOO_SHORT:
            return "画像データ (IDAT) が足りません";
        case SPNG_EIDAT_STREAM:
            return "画像データ (IDAT) の圧縮データが壊れています";
        case SPNG_EZLIB:
            return "圧縮データを展開できません";
        case SPNG_EFILTER:
            return "行のフィルターの種類が不正です";
        case SPNG_EBUFSIZ:
            return "バッファの大きさが不正です";
        case SPNG_EIO:
            return "入出力エラーです";
        case SPNG_EOF:
            return "ファイルが途中で終わっています";
        case SPNG_EBUF_SET:
            return "バッファはすでに設定されています";
        case SPNG_EBADSTATE:
            return "前のエラーのため続けられません";
        case SPNG_EFMT:
            return "出力形式が不正です";
        case SPNG_EFLAGS:
            return "フラグが不正です";
        case SPNG_ECHUNKAVAIL:
            return "そのチャンクはありません";
        case SPNG_ENCODE_ONLY:
            return "書き出し用の状態では読み込めません";
        case SPNG_EOI:
            return "画像の終わりに達しています";
        case SPNG_ENOPLTE:
            return "パレット画像にパレット (PLTE) がありません";
        case SPNG_ECHUNK_LIMITS:
            return "補助チャンクが大きさの上限を超えています";
        case SPNG_EZLIB_INIT:
            return "展開の準備ができません";
        case SPNG_ECHUNK_STDLEN:
            return "チャンクが規格の最大の長さを超えています";
        case SPNG_EINTERNAL:
            return "ライブラリの内部エラーです";
        case SPNG_ECTXTYPE:
            return "読み込みと書き出しを取り違えた操作です";
        case SPNG_ENOSRC:
            return "読み込む PNG が設定されていません";
        case SPNG_ENODST:
            return "書き出し先が設定されていません";
        case SPNG_EOPSTATE:
            return "この状態ではできない操作です";
        case SPNG_ENOTFINAL:
            return "書き出しが完了していません";
    }
    return "不明なエラーです (コード " + std::to_string(spngError) + ")";
}

void check(int result) {
    if (result != SPNG_OK) {
        throwPngFormatError(result);
    }
}

// Which row a decoded row is, and which of its pixels it holds: all of them, or those of one
// interlace pass.
struct RowPosition {
    uint32_t row = 0;
    bool allColumns = true;
    uint32_t columnStart = 0;
    uint32_t columnStep = 1;

    bool holds(uint32_t x) const {
        return allColumns || (x >= columnStart && (x - columnStart) % columnStep == 0);
    }
};

// A libspng context with the program's limits, still to be given its stream.
Context newContext() {
    Context ctx(spng_ctx_new(0));
    if (!ctx) {
        throw std::bad_alloc();
    }
    check(spng_set_image_limits(ctx.get(), kMaxDimension, kMaxDimension));
    check(spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes));
    // A damaged ancillary chunk fails the image too, instead of being dropped silently.
    check(spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR));
    return ctx;
}

// A libspng context over a stream in memory whose header has been read and checked.
Context openHeader(std::span<const uint8_t> bytes, spng_ihdr& header) {
    if (bytes.empty()) {
        throwPngFormatError(SPNG_IO_EOF);
    }
    Context ctx = newContext();
    check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));
    check(spng_get_ihdr(ctx.get(), &header));
    return ctx;
}

// The same over a complete stream.
Context openStream(std::span<const uint8_t> bytes, spng_ihdr& header) {
    MemoryStreamInput input(bytes);
    checkPngChunksComplete(input);
    return openHeader(bytes, header);
}

// Reads a PNG stream row by row in a given output format, keeping one row of it at a time.
// Interlaced images deliver each row once per pass, holding only that pass's pixels.
class RowDecoder {
  public:
    RowDecoder(std::span<const uint8_t> bytes, int format, int flags)
        : m_ctx(openStream(bytes, m_header)) {
        spng_ctx* ctx = m_ctx.get();
        size_t imageBytes = 0;
        check(spng_decoded_image_size(ctx, format, &imageBytes));
        m_rowBytes = imageBytes / m_header.height;
        check(spng_decode_image(ctx, nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE));
    }

    const spng_ihdr& header() const { return m_header; }
    size_t rowBytes() const { return m_rowBytes; }

    /// Decodes the next row into `row` (rowBytes() long); nothing once every row is decoded.
    std::optional<RowPosition> next(std::span<uint8_t> row) {
        if (m_finished) {
            return std::nullopt;
        }
        spng_row_info info{};
        const int infoResult = spng_get_row_info(m_ctx.get(), &info);
        // libspng reports the end at the last row or, when the last pass is empty, only here.
        if (infoResult == SPNG_EOI) {
            m_finished = true;
            return std::nullopt;
        }
        check(infoResult);
        const int result = spng_decode_row(m_ctx.get(), row.data(), row.size());
        if (result == SPNG_EOI) {
            m_finished = true;
        } else {
            check(result);
        }
        RowPosition position;
        position.row = info.row_num;
        if (m_header.interlace_method != SPNG_INTERLACE_NONE) {
            position.allColumns = false;
            position.columnStart = kAdam7[info.pass].x0;
            position.columnStep = kAdam7[info.pass].dx;
        }
        return position;
    }

    /// Reads and checks the chunks after the image data, up to the end marker.
    void finish() { check(spng_decode_chunks(m_ctx.get())); }

  private:
    spng_ihdr m_header{};  // before m_ctx, which fills it
    Context m_ctx;
    size_t m_rowBytes = 0;
    bool m_finished = false;
};

void checkRgbaSize(uint64_t width, uint64_t height) {
    if (width * height * kRgbaPixelBytes > kMaxRgbaBytes) {
        throwPngFormatError("画像が大きすぎます (" + std::to_string(width) + " x " +
                            std::to_string(height) + ")");
    }
}

// A file read a buffer at a time, keeping the CRC-32 of every byte from its start that has been
// read: once the check is done, and the rest read too, the CRC describes exactly the bytes that
// were checked. Those same bytes, as they are first read, are what it writes ahead where asked.
// One buffer per thread serves every file it checks.
class FileStreamInput final : public PngStreamInput {
  public:
    FileStreamInput(FileReader& file, const WriteAheadPlace& ahead)
        : m_file(file),
          m_modified(lastWritten(file.path())),
          m_ahead(ahead.size == file.size() ? ahead.output : nullptr),
          m_aheadOffset(ahead.offset) {}

    uint64_t size() const override { return m_file.size(); }

    std::span<const uint8_t> read(uint64_t offset, uint64_t maxCount) override {
        if (offset < m_start || offset >= m_start + m_filled) {
            // The CRC covers the file from its start: bytes the reader passes over are read too.
            while (m_crcEnd < offset) {
                load(m_crcEnd);
            }
            load(offset);
        }
        const auto at = static_cast<size_t>(offset - m_start);
        return {buffer() + at, static_cast<size_t>(std::min<uint64_t>(maxCount, m_filled - at))};
    }

    /// The file as checked: its size and the CRC-32 of all its bytes.
    CheckedFile checkedFile() {
        while (m_crcEnd < size()) {
            load(m_crcEnd);
        }
        if (m_ahead != nullptr) {
            m_ahead->completeAhead(m_aheadOffset, size(), m_crc);
        }
        return {m_file.path(), size(), m_crc, m_modified};
    }

  private:
    // Large enough that calls cost little beside copying, small enough to stay in the cache.
    static constexpr size_t kReadSize = size_t{256} << 10;

    static uint8_t* buffer() {
        struct Buffer {
            std::unique_ptr<uint8_t[]> bytes{new uint8_t[kReadSize]};
        };
        return threadObject<Buffer>([] { return std::make_unique<Buffer>(); }).bytes.get();
    }

    void load(uint64_t offset) {
        const auto wanted = static_cast<size_t>(std::min<uint64_t>(kReadSize, size() - offset));
        m_start = offset;
        m_filled = m_file.readAt(offset, {buffer(), wanted});
        if (m_filled != wanted) {
            throw fileChangedError(m_file.path());  // another program has shortened it
        }
        if (m_start <= m_crcEnd && m_crcEnd < m_start + m_filled) {
            const auto from = static_cast<size_t>(m_crcEnd - m_start);
            const std::span<const uint8_t> fresh(buffer() + from, m_filled - from);
            m_crc = crc32Update(m_crc, fresh);
            // Once a write ahead has failed, the icon's writer copies the file as usual.
            if (m_ahead != nullptr && !m_ahead->writeAhead(m_aheadOffset + m_crcEnd, fresh)) {
                m_ahead = nullptr;
            }
            m_crcEnd = m_start + m_filled;
        }
    }

    // Taken once the file is open and before it is read, so that any write to it after that
    // changes it. Where the system cannot tell, the file counts as changed when it is copied.
    static std::filesystem::file_time_type lastWritten(const std::filesystem::path& path) {
        std::error_code ec;
        const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, ec);
        return ec ? std::filesystem::file_time_type::min() : modified;
    }

    FileReader& m_file;
    const std::filesystem::file_time_type m_modified;
    ReplacingWrite* m_ahead;  // none once a write has failed
    const uint64_t m_aheadOffset;
    uint64_t m_start = 0;
    size_t m_filled = 0;
    uint64_t m_crcEnd = 0;
    uint32_t m_crc = 0;
};

// Feeds libspng from a PngStreamInput, front to back. An error of the input (a file that cannot
// be read) is kept and thrown once libspng has given up, since it cannot pass through libspng.
class SpngStreamReader {
  public:
    explicit SpngStreamReader(PngStreamInput& input) : m_input(input) {}

    void attach(spng_ctx* ctx) { check(spng_set_png_stream(ctx, &SpngStreamReader::read, this)); }

    /// Runs a libspng call that reads from this reader.
    void run(int result) const {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        check(result);
    }

  private:
    static int read(spng_ctx*, void* user, void* destination, size_t length) {
        auto& self = *static_cast<SpngStreamReader*>(user);
        try {
            auto* out = static_cast<uint8_t*>(destination);
            while (length > 0) {
                if (self.m_offset >= self.m_input.size()) {
                    return SPNG_IO_EOF;
                }
                const std::span<const uint8_t> piece = self.m_input.read(self.m_offset, length);
                std::copy(piece.begin(), piece.end(), out);
                out += piece.size();
                length -= piece.size();
                self.m_offset += piece.size();
            }
            return 0;
        } catch (...) {
            self.m_error = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }

    PngStreamInput& m_input;
    uint64_t m_offset = 0;
    std::exception_ptr m_error;
};

// After libspng has read and checked the header and every chunk before the image data, the
// stream is checked from the image data on: inflated and its rows checked without unfiltering a
// pixel, which costs a fraction of a decode, and the chunks after it checked on the way to the
// end marker.
void checkAfterHeader(const spng_ihdr& header, PngStreamInput& input) {
    checkPngImageData(input,
                      PngLayout{header.width, header.height, header.bit_depth, header.color_type,
                                header.interlace_method != SPNG_INTERLACE_NONE});
}

}  // namespace

void throwPngFormatError(std::string_view reason) {
    throw ImageFormatError("PNG 画像が正しくありません。" + std::string(reason));
}

void throwPngFormatError(int spngError) {
    throwPngFormatError(reasonOf(spngError));
}

PngImage PngImage::validate(std::span<const uint8_t> bytes) {
    // Walking the chunks of bytes in memory costs next to nothing, and turns a stream cut short
    // away before anything is set up to read it.
    MemoryStreamInput input(bytes);
    checkPngChunksComplete(input);
    spng_ihdr header{};
    const Context ctx = openHeader(bytes, header);
    check(spng_decode_chunks(ctx.get()));
    checkAfterHeader(header, input);
    return ofSize(header.width, header.height);
}

PngImage PngImage::validateFile(const std::filesystem::path& path, CheckedFile& file,
                                const WriteAheadPlace& ahead) {
    FileReader reader(path);
    FileStreamInput input(reader, ahead);
    SpngStreamReader stream(input);
    Context ctx = newContext();
    spng_ihdr header{};
    // A file is walked only when its check fails (a valid stream is read to its end anyway), so
    // that a stream cut short is reported as such, whatever else the cut made of it.
    try {
        stream.attach(ctx.get());
        stream.run(spng_get_ihdr(ctx.get(), &header));
        stream.run(spng_decode_chunks(ctx.get()));
        checkAfterHeader(header, input);
    } catch (const ImageFormatError&) {
        checkPngChunksComplete(input);
        throw;
    }
    file = input.checkedFile();
    return ofSize(header.width, header.height);
}

PngImage PngImage::ofSize(uint32_t width, uint32_t height) {
    PngImage image;
    image.m_width = width;
    image.m_height = height;
    return image;
}

RgbaImage PngImage::decodeRgba(std::span<const uint8_t> bytes) {
    RowDecoder decoder(bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    RgbaImage image;
    image.width = decoder.header().width;
    image.height = decoder.header().height;
    checkRgbaSize(image.width, image.height);

    // The buffer grows with the rows that actually decode, so a short stream claiming a large
    // image costs no more than its data. An interlace pass adds its own pixels to a row and
    // leaves the others as they are.
    const size_t rowBytes = decoder.rowBytes();
    std::vector<uint8_t> scratch(rowBytes);
    while (const std::optional<RowPosition> position = decoder.next(scratch)) {
        const size_t end = (size_t{position->row} + 1) * rowBytes;
        if (image.pixels.size() < end) {
            image.pixels.resize(end);
        }
        uint8_t* target = image.pixels.data() + end - rowBytes;
        if (position->allColumns) {
            std::copy(scratch.begin(), scratch.end(), target);
            continue;
        }
        for (uint32_t x = 0; x < image.width; ++x) {
            if (position->holds(x)) {
                std::copy_n(scratch.data() + size_t{x} * kRgbaPixelBytes, kRgbaPixelBytes,
                            target + size_t{x} * kRgbaPixelBytes);
            }
        }
    }
    decoder.finish();
    // Every row holds pixels of some pass, so this only states what the loop has reached.
    image.pixels.resize(size_t{image.height} * rowBytes);
    return image;
}

RgbaImage PngImage::decodePreview(std::span<const uint8_t> bytes, uint32_t width, uint32_t height) {
    checkRgbaSize(width, height);
    RowDecoder decoder(bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    const uint64_t sourceWidth = decoder.header().width;
    const uint64_t sourceHeight = decoder.header().height;

    RgbaImage preview;
    preview.width = width;
    preview.height = height;
    preview.pixels.resize(size_t{width} * height * kRgbaPixelBytes);

    // Nearest neighbour: target pixel (x, y) shows source pixel (x * W / w, y * H / h).
    std::vector<uint32_t> sourceColumn(width);
    for (uint32_t x = 0; x < width; ++x) {
        sourceColumn[x] = static_cast<uint32_t>(uint64_t{x} * sourceWidth / width);
    }

    std::vector<uint8_t> row(decoder.rowBytes());
    while (const std::optional<RowPosition> position = decoder.next(row)) {
        // The target rows y with y * H / h == row.
        const uint64_t firstY =
            (uint64_t{position->row} * height + sourceHeight - 1) / sourceHeight;
        const uint64_t endY =
            ((uint64_t{position->row} + 1) * height + sourceHeight - 1) / sourceHeight;
        for (uint64_t y = firstY; y < endY; ++y) {
            uint8_t* target = preview.pixels.data() + y * width * kRgbaPixelBytes;
            for (uint32_t x = 0; x < width; ++x) {
                if (position->holds(sourceColumn[x])) {
                    std::copy_n(row.data() + size_t{sourceColumn[x]} * kRgbaPixelBytes,
                                kRgbaPixelBytes, target + size_t{x} * kRgbaPixelBytes);
                }
            }
        }
    }
    decoder.finish();
    return preview;
}

}  // namespace kestrova
