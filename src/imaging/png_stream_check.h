#pragma once
// The check of a PNG stream's image data that validation runs instead of a decode: it inflates
// the compressed data and checks its structure without unfiltering or converting any pixel.

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrova {

/// Throws ImageFormatError "PNG 画像が正しくありません。" followed by `reason`, the message of
/// every PNG stream fault.
[[noreturn]] void throwPngFormatError(std::string_view reason);
/// The same with the reason for libspng's error code `spngError` (SPNG_ECHUNK_CRC, say), in
/// Japanese from the program's own table, so that a fault reads the same whichever part of the
/// program finds it.
[[noreturn]] void throwPngFormatError(int spngError);

/// What the check needs from the image header (IHDR).
struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    bool interlaced = false;
};

/// Length of the inflated image data: per row (per interlace pass) one filter byte and the
/// packed samples.
uint64_t pngImageDataSize(const PngLayout& layout);

/// Which inflater checks the image data: kIsal asks for ISA-L's, about twice as fast as zlib's,
/// where the build has it, and gets zlib's where not. Both check the same things.
enum class InflateEngine { kZlib, kIsal };

/// Whether the build has ISA-L's inflater.
bool isalInflaterAvailable();

/// Where the check reads a stream from: bytes in memory, or a file read piece by piece.
class PngStreamInput {
  public:
    virtual ~PngStreamInput() = default;
    virtual uint64_t size() const = 0;
    /// Bytes from `offset` (below size()) on: at least one and at most `maxCount`, valid until
    /// the next call.
    virtual std::span<const uint8_t> read(uint64_t offset, uint64_t maxCount) = 0;
};

/// A stream in memory, read a whole chunk's data at a time, or, with `pieceSize`, in pieces of
/// at most that many bytes (as a file read in buffers splits it, anywhere).
class MemoryStreamInput final : public PngStreamInput {
  public:
    explicit MemoryStreamInput(std::span<const uint8_t> bytes, uint64_t pieceSize = UINT64_MAX)
        : m_bytes(bytes), m_pieceSize(pieceSize) {}
    uint64_t size() const override { return m_bytes.size(); }
    std::span<const uint8_t> read(uint64_t offset, uint64_t maxCount) override;

  private:
    std::span<const uint8_t> m_bytes;
    uint64_t m_pieceSize;
};

/// Checks a PNG stream from its first image data chunk (IDAT) to its end marker (IEND): the
/// IDAT chunks follow each other; every chunk's CRC matches and its type is made of letters; the
/// IDAT data is exactly one zlib stream whose adler32 matches; it inflates to exactly
/// pngImageDataSize() bytes; every row begins with a filter type from 0 to 4; after the image data
/// come only ancillary chunks, then IEND with no data. The chunks before the first IDAT are
/// passed over by their lengths; `layout` must come from an already checked header. Each chunk's
/// faults are reported as if its CRC had been checked before its data.
/// Holds a few hundred KiB whatever the image size. Throws ImageFormatError.
/// With ISA-L's inflater, zlib's checks a stream again that ISA-L's found at fault, so that the
/// verdict and its reason are zlib's either way.
void checkPngImageData(PngStreamInput& png, const PngLayout& layout,
                       InflateEngine engine = InflateEngine::kIsal);

/// Throws the ImageFormatError of SPNG_IO_EOF ("データが途中で終わっています") unless every chunk,
/// up to and including the end marker IEND, is there in full; reads only the chunks' lengths and
/// types. Streams without the PNG signature pass, as that fault is reported elsewhere.
void checkPngChunksComplete(PngStreamInput& png);
}  // namespace kestrova
