#include "imaging/png_stream_check.h"

#include <zlib.h>
#if KESTROVA_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/byte_reader.h"
#include "imaging/error.h"

namespace kestrova {
namespace {

constexpr size_t kSignatureSize = 8;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr uint8_t kLastFilterType = 4;  // Paeth
// Inflated data is looked at in slices of this size and then dropped.
constexpr size_t kSliceSize = size_t{64} << 10;

// Adam7: where each interlace pass starts and how far apart its pixels lie.
struct Adam7Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr std::array<Adam7Pass, 7> kAdam7{{{0, 0, 8, 8},
                                           {4, 0, 8, 8},
                                           {0, 4, 4, 8},
                                           {2, 0, 4, 4},
                                           {0, 2, 2, 4},
                                           {1, 0, 2, 2},
                                           {0, 1, 1, 2}}};

[[noreturn]] void fail(std::string_view reason) {
    throwPngFormatError(reason);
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
        fail("end of stream");
    }
    ChunkHeader chunk;
    chunk.length = bigEndian32(cursor.copy4("chunk length"));
    if (chunk.length > kMaxChunkLength) {
        fail("invalid chunk length");
    }
    cursor.require(uint64_t{4} + chunk.length, "chunk data");
    if (cursor.remaining() < uint64_t{8} + chunk.length) {
        throwDataCut("chunk CRC", cursor.offset() + 4 + chunk.length, 4,
                     cursor.remaining() - 4 - chunk.length);
    }
    chunk.type = cursor.copy4("chunk data");
    return chunk;
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Follows the inflated bytes through the rows: every row must begin with a known filter type,
// and the rows must take up all the bytes, no more and no fewer.
class RowWalker {
  public:
    explicit RowWalker(std::vector<RowRun> runs) : m_runs(std::move(runs)) {}

    void take(const uint8_t* data, size_t size) {
        size_t i = 0;
        while (i < size) {
            if (m_leftInRow == 0) {
                while (m_run < m_runs.size() && m_rowsLeft == 0) {
                    m_rowsLeft = m_runs[m_run++].rows;
                }
                if (m_rowsLeft == 0) {
                    fail("IDAT stream too long");
                }
                if (data[i] > kLastFilterType) {
                    fail("invalid scanline filter");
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

// Inflates one zlib stream after another, slice by slice; the inflater checks each stream's
// adler32 at its end. Two inflaters check the same things: zlib's, and ISA-L's, which is about
// twice as fast on the large images this check is costly for. Each also gives the chunk CRC
// (the CRC-32 of zlib and gzip), ISA-L's several times faster than zlib's on large image data.
class Inflater {
  public:
    /// `sliceBuffer`, kSliceSize bytes, is where the inflated data goes.
    explicit Inflater(uint8_t* sliceBuffer) : m_sliceBuffer(sliceBuffer) {}
    virtual ~Inflater() = default;

    /// Starts a new stream. `expectedSize`, the inflated size of a valid stream, bounds the
    /// slice: one byte more than a valid stream yields shows excess data in the first slice.
    void start(uint64_t expectedSize) {
        m_slice = {m_sliceBuffer,
                   static_cast<size_t>(std::min<uint64_t>(kSliceSize, expectedSize + 1))};
        m_ended = false;
        m_headerSeen = 0;
        reset();
    }
    bool ended() const { return m_ended; }

    void feed(std::span<const uint8_t> input, RowWalker& rows) {
        if (m_ended) {
            if (!input.empty()) {
                fail("data after the IDAT stream");
            }
            return;
        }
        refusePresetDictionary(input);
        setInput(input);
        for (;;) {
            const Step step = inflateSlice(m_slice);
            // The rows of what was inflated before a fault in the stream come first, so that the
            // first fault in the stream is reported wherever the input was split.
            rows.take(m_slice.data(), step.produced);
            if (step.failed) {
                fail("IDAT stream error");
            }
            if (step.ended) {
                m_ended = true;
                if (step.inputLeft) {
                    fail("data after the IDAT stream");
                }
                return;
            }
            if (step.needsInput) {
                return;
            }
        }
    }

    /// The CRC-32 of the bytes that `previous` was the CRC of, followed by `bytes`.
    virtual uint32_t crc(uint32_t previous, std::span<const uint8_t> bytes) const = 0;

  protected:
    struct Step {
        size_t produced = 0;
        bool failed = false;     // the stream is not valid zlib data, or its checksum differs
        bool ended = false;      // the stream ended and its checksum matched
        bool inputLeft = false;  // ... before all input was used
        bool needsInput = false;
    };

  private:
    virtual void reset() = 0;
    virtual void setInput(std::span<const uint8_t> input) = 0;
    virtual Step inflateSlice(std::span<uint8_t> slice) = 0;

    // A zlib header asking for a preset dictionary (flag FDICT, bit 5 of its second byte),
    // which PNG never uses, fails the stream. zlib's inflater refuses it, but ISA-L's passes it
    // over unless the header's first six bytes come in one piece, so the flag is checked here.
    void refusePresetDictionary(std::span<const uint8_t> input) {
        if (m_headerSeen >= 2) {
            return;
        }
        const size_t flagsAt = 1 - m_headerSeen;
        if (input.size() > flagsAt && (input[flagsAt] & 0x20) != 0) {
            fail("IDAT stream error");
        }
        m_headerSeen += std::min<size_t>(input.size(), 2 - m_headerSeen);
    }

    uint8_t* m_sliceBuffer;
    std::span<uint8_t> m_slice;
    bool m_ended = false;
    size_t m_headerSeen = 0;  // bytes of the zlib header fed so far, up to its two
};

class ZlibInflater final : public Inflater {
  public:
    explicit ZlibInflater(uint8_t* sliceBuffer) : Inflater(sliceBuffer) {
        if (inflateInit(&m_stream) != Z_OK) {
            fail("zlib init error");
        }
    }
    ~ZlibInflater() override { inflateEnd(&m_stream); }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

  private:
    void reset() override { inflateReset(&m_stream); }

    void setInput(std::span<const uint8_t> input) override {
        m_stream.next_in = const_cast<Bytef*>(input.data());
        m_stream.avail_in = static_cast<uInt>(input.size());
    }

    Step inflateSlice(std::span<uint8_t> slice) override {
        m_stream.next_out = slice.data();
        m_stream.avail_out = static_cast<uInt>(slice.size());
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        Step step;
        step.produced = slice.size() - m_stream.avail_out;
        step.failed = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
        step.ended = result == Z_STREAM_END;
        step.inputLeft = m_stream.avail_in != 0;
        // Z_BUF_ERROR: no progress was possible without more input.
        step.needsInput =
            result == Z_BUF_ERROR || (m_stream.avail_in == 0 && m_stream.avail_out != 0);
        return step;
    }

    uint32_t crc(uint32_t previous, std::span<const uint8_t> bytes) const override {
        // zlib's length is an unsigned int; pieces never come near it.
        return static_cast<uint32_t>(
            crc32(previous, bytes.data(), static_cast<uInt>(bytes.size())));
    }

    z_stream m_stream{};
};

#if KESTROVA_HAVE_ISAL
class IsalInflater final : public Inflater {
  public:
    explicit IsalInflater(uint8_t* sliceBuffer) : Inflater(sliceBuffer) {}

  private:
    void reset() override {
        isal_inflate_init(m_state.get());
        m_state->crc_flag = ISAL_ZLIB;  // parse the zlib header and check the adler32
    }

    void setInput(std::span<const uint8_t> input) override {
        m_state->next_in = const_cast<uint8_t*>(input.data());
        m_state->avail_in = static_cast<uint32_t>(input.size());
    }

    Step inflateSlice(std::span<uint8_t> slice) override {
        m_state->next_out = slice.data();
        m_state->avail_out = static_cast<uint32_t>(slice.size());
        const int result = isal_inflate(m_state.get());
        Step step;
        if (result != ISAL_DECOMP_OK) {
            // After a fault ISA-L's counts cannot be trusted (the input left has been seen to
            // wrap below 0), nor the bytes it wrote: none are looked at. zlib's inflater checks
            // such a stream again anyway.
            step.failed = true;
            return step;
        }
        step.produced = slice.size() - m_state->avail_out;
        step.ended = m_state->block_state == ISAL_BLOCK_FINISH;
        step.inputLeft = m_state->avail_in != 0;
        step.needsInput = m_state->avail_in == 0 && m_state->avail_out != 0;
        return step;
    }

    uint32_t crc(uint32_t previous, std::span<const uint8_t> bytes) const override {
        return crc32_gzip_refl(previous, bytes.data(), bytes.size());
    }

    std::unique_ptr<inflate_state> m_state{new inflate_state};  // set up by isal_inflate_init
};
#endif

// One inflater of each kind per thread serves every image it checks: setting one up anew for
// each of many small images costs more than checking them. They never inflate at once, and share
// one slice buffer, left uninitialised: small images touch only the start of it. Where ISA-L's
// checks the images, zlib's is set up only for a stream that ISA-L's found at fault.
struct ThreadInflaters {
    std::unique_ptr<uint8_t[]> slice{new uint8_t[kSliceSize]};
    std::optional<ZlibInflater> zlib;
#if KESTROVA_HAVE_ISAL
    IsalInflater isal{slice.get()};
#endif
};

ThreadInflaters& threadInflaters() {
    thread_local ThreadInflaters inflaters;
    return inflaters;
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
void checkChunk(StreamCursor& cursor, const ChunkHeader& chunk, const Inflater& inflater,
                Take&& take) {
    if (!std::all_of(chunk.type.begin(), chunk.type.end(), isLetter)) {
        fail("invalid chunk type");
    }
    uint32_t crc = inflater.crc(0, chunk.type);
    std::exception_ptr fault;
    cursor.pass(chunk.length, [&](std::span<const uint8_t> piece) {
        crc = inflater.crc(crc, piece);
        if (!fault) {
            try {
                take(piece);
            } catch (const ImageFormatError&) {
                fault = std::current_exception();
            }
        }
    });
    if (crc != bigEndian32(cursor.copy4("chunk CRC"))) {
        fail("invalid chunk checksum");
    }
    if (fault) {
        std::rethrow_exception(fault);
    }
}

}  // namespace

void throwPngFormatError(std::string_view reason) {
    throw ImageFormatError("PNG 画像が正しくありません。" + std::string(reason));
}

uint64_t pngImageDataSize(const PngLayout& layout) {
    uint64_t size = 0;
    for (const RowRun& run : rowRuns(layout)) {
        size += run.rows * run.rowLength;
    }
    return size;
}

bool isalInflaterAvailable() {
#if KESTROVA_HAVE_ISAL
    return true;
#else
    return false;
#endif
}

namespace {

// The check of checkPngImageData with the given inflater.
void checkImageData(PngStreamInput& png, const PngLayout& layout, Inflater& inflater) {
    StreamCursor cursor(png);
    cursor.skip(kSignatureSize, "PNG signature");
    ChunkHeader chunk = readChunkHeader(cursor);
    for (; !chunk.is("IDAT"); chunk = readChunkHeader(cursor)) {
        if (chunk.is("IEND")) {
            fail("no image data");
        }
        cursor.skip(uint64_t{chunk.length} + 4, "chunk data");
    }

    RowWalker rows(rowRuns(layout));
    inflater.start(pngImageDataSize(layout));
    for (; chunk.is("IDAT"); chunk = readChunkHeader(cursor)) {
        checkChunk(cursor, chunk, inflater,
                   [&](std::span<const uint8_t> data) { inflater.feed(data, rows); });
    }
    const auto ignoreData = [](std::span<const uint8_t>) {};
    checkChunk(cursor, chunk, inflater, ignoreData);
    if (!inflater.ended() || !rows.complete()) {
        fail("IDAT stream too short");
    }

    while (!chunk.is("IEND")) {
        if (chunk.is("IHDR") || chunk.is("PLTE") || chunk.is("IDAT")) {
            fail("invalid chunk position");
        }
        if (chunk.critical()) {
            fail("unknown critical chunk");
        }
        chunk = readChunkHeader(cursor);
        checkChunk(cursor, chunk, inflater, ignoreData);
    }
    if (chunk.length != 0) {
        fail("invalid chunk length");
    }
}

}  // namespace

void checkPngImageData(PngStreamInput& png, const PngLayout& layout, InflateEngine engine) {
#if KESTROVA_HAVE_ISAL
    if (engine == InflateEngine::kIsal) {
        try {
            checkImageData(png, layout, threadInflaters().isal);
            return;
        } catch (const ImageFormatError&) {
            // ISA-L's inflater may write on past a fault in the stream before it reports it, so
            // that the rows can fail first on what it made up. zlib's stops at the fault: it
            // checks a stream that failed again, and its verdict is the one given, whatever the
            // inflater.
        }
    }
#else
    static_cast<void>(engine);
#endif
    checkImageData(png, layout, zlibInflater());
}

std::span<const uint8_t> MemoryStreamInput::read(uint64_t offset, uint64_t maxCount) {
    const auto from = static_cast<size_t>(offset);
    return m_bytes.subspan(
        from,
        static_cast<size_t>(std::min({maxCount, m_pieceSize, uint64_t{m_bytes.size() - from}})));
}

}  // namespace kestrova
