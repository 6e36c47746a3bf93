#include "imaging/png_stream_check.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "imaging/byte_reader.h"
#include "imaging/png_format.h"
#include "imaging/png_inflater.h"
#include "os/thread_object.h"

namespace kestrova {
namespace {

constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr uint8_t kLastFilterType = 4;  // Paeth

[[noreturn]] void fail(int spngError) {
    throwPngFormatError(spngError);
}

uint8_t channels(uint8_t colourType) {
    switch (colourType) {
        case 2:
            return 3;  // RGB
        case 4:
            return 2;  // grey and alpha
        case 6:
            return 4;  // RGBA
        default:
            return 1;  // grey, palette index
    }
}

// One run of rows of equal length: the whole image, or one interlace pass.
struct RowRun {
    uint64_t rows = 0;
    uint64_t rowLength = 0;  // the filter byte and the packed samples
};

std::vector<RowRun> rowRuns(const PngLayout& layout) {
    const uint64_t bitsPerPixel = uint64_t{channels(layout.colourType)} * layout.bitDepth;
    auto run = [&](uint64_t width, uint64_t height) {
        return RowRun{width == 0 ? 0 : height, 1 + (width * bitsPerPixel + 7) / 8};
    };
    std::vector<RowRun> runs;
    if (!layout.interlaced) {
        runs.push_back(run(layout.width, layout.height));
        return runs;
    }
    for (const Adam7Pass& pass : kAdam7) {
        const uint64_t width =
            layout.width > pass.x0 ? (layout.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint64_t height =
            layout.height > pass.y0 ? (layout.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        runs.push_back(run(width, height));
    }
    return runs;
}

// Reads a stream front to back, from memory or a file alike.
class StreamCursor {
  public:
    explicit StreamCursor(PngStreamInput& input) : m_input(input), m_size(input.size()) {}

    uint64_t offset() const { return m_offset; }
    uint64_t remaining() const { return m_size - m_offset; }

    void require(uint64_t count, std::string_view what) const {
        if (count > remaining()) {
            throwDataCut(what, m_offset, count, remaining());
        }
    }
    void skip(uint64_t count, std::string_view what) {
        require(count, what);
        m_offset += count;
    }

    /// The next four bytes.
    std::array<uint8_t, 4> copy4(std::string_view what) {
        require(4, what);
        std::array<uint8_t, 4> out{};
        pass(out.size(), [&, done = size_t{0}](std::span<const uint8_t> piece) mutable {
            std::copy(piece.begin(), piece.end(), out.begin() + static_cast<ptrdiff_t>(done));
            done += piece.size();
        });
        return out;
    }

    /// Hands the next `count` bytes, which must be there, to `take` piece by piece.
    template <typename Take>
    void pass(uint64_t count, Take&& take) {
        while (count > 0) {
            const std::span<const uint8_t> piece = m_input.read(m_offset, count);
            m_offset += piece.size();
            count -= piece.size();
            take(piece);
        }
    }

  private:
    PngStreamInput& m_input;
    uint64_t m_size;
    uint64_t m_offset = 0;
};

// A chunk's length and type, read; its data and CRC come next.
struct ChunkHeader {
    uint32_t length = 0;
    std::array<uint8_t, 4> type{};

    bool is(std::string_view name) const {
        return std::equal(type.begin(), type.end(), name.begin(), name.end());
    }
    // Bit 5 of the first letter: lower case for ancillary chunks.
    bool critical() const { return (type[0] & 0x20) == 0; }
};

// Reads the next chunk's length and type, and makes sure that its data and CRC are there.
ChunkHeader readChunkHeader(StreamCursor& cursor) {
    if (cursor.remaining() == 0) {
        fail(SPNG_IO_EOF);
    }
    ChunkHeader chunk;
    chunk.length = bigEndian32(cursor.copy4("チャンクの長さ"));
    if (chunk.length > kMaxChunkLength) {
        fail(SPNG_ECHUNK_SIZE);
    }
    cursor.require(uint64_t{4} + chunk.length, "チャンクのデータ");
    if (cursor.remaining() < uint64_t{8} + chunk.length) {
        throwDataCut("チャンクの CRC", cursor.offset() + 4 + chunk.length, 4,
                     cursor.remaining() - 4 - chunk.length);
    }
    chunk.type = cursor.copy4("チャンクのデータ");
    return chunk;
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Follows the inflated bytes through the rows: every row must begin with a known filter type,
// and the rows must take up all the bytes, no more and no fewer.
class RowWalker final : public InflatedSink {
  public:
    explicit RowWalker(std::vector<RowRun> runs) : m_runs(std::move(runs)) {}

    void take(const uint8_t* data, size_t size) override {
        size_t i = 0;
        while (i < size) {
            if (m_leftInRow == 0) {
                while (m_run < m_runs.size() && m_rowsLeft == 0) {
                    m_rowsLeft = m_runs[m_run++].rows;
                }
                if (m_rowsLeft == 0) {
                    fail(SPNG_EIDAT_STREAM);
                }
                if (data[i] > kLastFilterType) {
                    fail(SPNG_EFILTER);
                }
                --m_rowsLeft;
                m_leftInRow = m_runs[m_run - 1].rowLength - 1;
                ++i;
            }
            const uint64_t step = std::min<uint64_t>(m_leftInRow, size - i);
            m_leftInRow -= step;
            i += static_cast<size_t>(step);
        }
    }

    bool complete() const {
        if (m_leftInRow != 0 || m_rowsLeft != 0) {
            return false;
        }
        return std::all_of(m_runs.begin() + static_cast<ptrdiff_t>(m_run), m_runs.end(),
                           [](const RowRun& run) { return run.rows == 0; });
    }

  private:
    std::vector<RowRun> m_runs;
    size_t m_run = 0;
    uint64_t m_rowsLeft = 0;
    uint64_t m_leftInRow = 0;
};

// One slice buffer per thread serves every image it checks, left uninitialised: small images
// touch only the start of it. Where ISA-L's inflater checks the images, zlib's is set up only for
// a stream that ISA-L's found at fault.
struct ThreadInflaters {
    std::unique_ptr<uint8_t[]> slice{new uint8_t[kInflateSliceSize]};
    std::optional<ZlibInflater> zlib;
};

ThreadInflaters& threadInflaters() {
    return threadObject<ThreadInflaters>([] { return std::make_unique<ThreadInflaters>(); });
}

Inflater& zlibInflater() {
    ThreadInflaters& inflaters = threadInflaters();
    if (!inflaters.zlib) {
        inflaters.zlib.emplace(inflaters.slice.get());
    }
    return *inflaters.zlib;
}

// Checks the type of the chunk whose header was just read and, passing its data to `take`
// piece by piece, its CRC. A fault that `take` finds in the data counts only once the CRC has
// matched: a damaged chunk is reported as damaged, as if its CRC had been checked first.
template <typename Take>
void checkChunk(StreamCursor& cursor, const ChunkHeader& chunk, Take&& take) {
    if (!std::all_of(chunk.type.begin(), chunk.type.end(), isLetter)) {
        fail(SPNG_ECHUNK_TYPE);
    }
    uint32_t crc = crc32Update(0, chunk.type);
    std::exception_ptr fault;
    cursor.pass(chunk.length, [&](std::span<const uint8_t> piece) {
        crc = crc32Update(crc, piece);
        if (!fault) {
            try {
                take(piece);
            } catch (const ImageFormatError&) {
                fault = std::current_exception();
            }
        }
    });
    if (crc != bigEndian32(cursor.copy4("チャンクの CRC"))) {
        fail(SPNG_ECHUNK_CRC);
    }
    if (fault) {
        std::rethrow_exception(fault);
    }
}

}  // namespace

uint64_t pngImageDataSize(const PngLayout& layout) {
    uint64_t size = 0;
    for (const RowRun& run : rowRuns(layout)) {
        size += run.rows * run.rowLength;
    }
    return size;
}

namespace {

// The check of checkPngImageData with the given inflater.
void checkImageData(PngStreamInput& png, const PngLayout& layout, Inflater& inflater) {
    StreamCursor cursor(png);
    cursor.skip(kPngSignature.size(), "PNG のシグネチャ");
    ChunkHeader chunk = readChunkHeader(cursor);
    for (; !chunk.is("IDAT"); chunk = readChunkHeader(cursor)) {
        if (chunk.is("IEND")) {
            fail(SPNG_EIDAT_TOO_SHORT);
        }
        cursor.skip(uint64_t{chunk.length} + 4, "チャンクのデータ");
    }

    RowWalker rows(rowRuns(layout));
    inflater.start(pngImageDataSize(layout));
    for (; chunk.is("IDAT"); chunk = readChunkHeader(cursor)) {
        checkChunk(cursor, chunk,
                   [&](std::span<const uint8_t> data) { inflater.feed(data, rows); });
    }
    const auto ignoreData = [](std::span<const uint8_t>) {};
    checkChunk(cursor, chunk, ignoreData);
    if (!inflater.ended() || !rows.complete()) {
        fail(SPNG_EIDAT_TOO_SHORT);
    }

    while (!chunk.is("IEND")) {
        if (chunk.is("IHDR") || chunk.is("PLTE") || chunk.is("IDAT")) {
            fail(SPNG_ECHUNK_POS);
        }
        if (chunk.critical()) {
            fail(SPNG_ECHUNK_UNKNOWN_CRITICAL);
        }
        chunk = readChunkHeader(cursor);
        checkChunk(cursor, chunk, ignoreData);
    }
    if (chunk.length != 0) {
        fail(SPNG_ECHUNK_SIZE);
    }
}

}  // namespace

bool isalInflaterAvailable() {
    return fastInflater(threadInflaters().slice.get()) != nullptr;
}

void checkPngImageData(PngStreamInput& png, const PngLayout& layout, InflateEngine engine) {
    Inflater* fast =
        engine == InflateEngine::kIsal ? fastInflater(threadInflaters().slice.get()) : nullptr;
    if (fast != nullptr) {
        try {
            checkImageData(png, layout, *fast);
            return;
        } catch (const ImageFormatError&) {
            // ISA-L's inflater may write on past a fault in the stream before it reports it, so
            // that the rows can fail first on what it made up. zlib's stops at the fault: it
            // checks a stream that failed again, and its verdict is the one given, whatever the
            // inflater.
        }
    }
    checkImageData(png, layout, zlibInflater());
}

void checkPngChunksComplete(PngStreamInput& png) {
    // Length, type and CRC around each chunk's data.
    constexpr uint64_t kChunkOverhead = 12;
    StreamCursor cursor(png);
    if (cursor.remaining() < kPngSignature.size()) {
        return;  // libspng names this fault
    }
    const std::array<uint8_t, 4> first = cursor.copy4("PNG のシグネチャ");
    const std::array<uint8_t, 4> second = cursor.copy4("PNG のシグネチャ");
    if (!std::equal(first.begin(), first.end(), kPngSignature.begin()) ||
        !std::equal(second.begin(), second.end(), kPngSignature.begin() + 4)) {
        return;  // and this one
    }
    while (cursor.remaining() >= kChunkOverhead) {
        const uint32_t length = bigEndian32(cursor.copy4("チャンクの長さ"));
        const ChunkHeader chunk{length, cursor.copy4("チャンクの種類")};
        if (length > cursor.remaining() - 4) {
            break;
        }
        cursor.skip(uint64_t{length} + 4, "チャンクのデータ");
        if (chunk.is("IEND")) {
            return;
        }
    }
    fail(SPNG_IO_EOF);
}

std::span<const uint8_t> MemoryStreamInput::read(uint64_t offset, uint64_t maxCount) {
    const auto from = static_cast<size_t>(offset);
    return m_bytes.subspan(
        from,
        static_cast<size_t>(std::min({maxCount, m_pieceSize, uint64_t{m_bytes.size() - from}})));
}

}  // namespace kestrova
