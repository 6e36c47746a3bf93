#pragma once
// PNG images through libspng. Kestrova keeps PNG sources as their bytes; this type holds what the
// header says, and decodes on demand.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "imaging/shared_bytes.h"
#include "os/file_io.h"

namespace kestrova {

/// Where a file's check copies the bytes it reads, as it reads them: to `offset` of an icon being
/// written, which is where the file's `size` bytes will lie in it. A file of another size is not
/// copied.
struct WriteAheadPlace {
    ReplacingWrite* output = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
};

/// An RGBA image, 8 bits per channel, rows top first, not premultiplied.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

class PngImage {
  public:
    PngImage() = default;

    /// Validates a complete PNG stream (signature, chunks, CRCs, every row of image data) without
    /// keeping the image, and returns its header. Throws ImageFormatError with the reason for
    /// libspng's error code.
    /// Width and height over 65535 are refused.
    static PngImage validate(std::span<const uint8_t> bytes);
    /// The same for a file, read a buffer at a time rather than held: for large files that a
    /// batch run copies into the icon soon after. `file` receives what was checked (the file's
    /// size and the CRC-32 of its bytes). Where `ahead` has an output, the bytes read are written
    /// there too, and recorded as complete with their CRC-32 once the check has passed. Throws
    /// FileError for a file that cannot be read or is shortened meanwhile.
    static PngImage validateFile(const std::filesystem::path& path, CheckedFile& file,
                                 const WriteAheadPlace& ahead = {});

    bool empty() const { return m_width == 0; }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }

    /// Decodes to RGBA. Images over 256 MiB as RGBA (8192 x 8192 pixels) are refused.
    static RgbaImage decodeRgba(std::span<const uint8_t> bytes);
    /// Decodes and stretches (nearest neighbour, aspect ratio not kept) to exactly width x height
    /// for a preview, holding no more than a few rows of the full image at a time.
    static RgbaImage decodePreview(std::span<const uint8_t> bytes, uint32_t width, uint32_t height);

  private:
    static PngImage ofSize(uint32_t width, uint32_t height);

    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace kestrova
