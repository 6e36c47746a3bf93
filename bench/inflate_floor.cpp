// The inflate floor of a set of sources: the zlib streams of their PNG images (PNG files, and the
// PNG images inside icon files) inflated one after another on one thread, by the inflater the
// check uses, with nothing else done: no CRC, no row walk, no writing. bench/run times this
// program beside Kestrova, so that the time Kestrova takes can be set against the part of its
// work that no amount of care could make cheaper on one core.
//
//     kestrova_inflate_floor FILE...
//
// Prints the bytes inflated; exits 1 on a file it cannot read or a stream that is not valid.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "imaging/byte_reader.h"
#include "imaging/png_format.h"
#include "imaging/png_inflater.h"
#include "imaging/png_stream_check.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconDirEntrySize = 16;
constexpr size_t kChunkCrcSize = 4;

class CountingSink final : public InflatedSink {
  public:
    void take(const uint8_t*, size_t size) override { m_bytes += size; }
    uint64_t bytes() const { return m_bytes; }

  private:
    uint64_t m_bytes = 0;
};

// Inflates the image data of one PNG stream.
void inflatePng(std::span<const uint8_t> png, Inflater& inflater, CountingSink& sink) {
    ByteReader reader(png, kPngSignature.size());
    std::optional<PngLayout> layout;
    bool started = false;
    while (reader.remaining() > 0) {
        const uint32_t length = bigEndian32(reader.bytes(4, "chunk length"));
        const std::span<const uint8_t> type = reader.bytes(4, "chunk type");
        const std::span<const uint8_t> data = reader.bytes(length, "chunk data");
        reader.skip(kChunkCrcSize, "chunk CRC");
        const auto is = [&](const char* name) {
            return std::equal(type.begin(), type.end(), name);
        };
        if (is("IHDR") && data.size() >= 13) {
            layout = PngLayout{bigEndian32(data), bigEndian32(data.subspan(4)), data[8], data[9],
                               data[12] != 0};
        } else if (is("IDAT") && layout) {
            if (!started) {
                inflater.start(pngImageDataSize(*layout));
                started = true;
            }
            inflater.feed(data, sink);
        } else if (is("IEND")) {
            return;
        }
    }
}

// The PNG streams in a source: the whole file for a PNG file, the PNG images of an icon file.
std::vector<std::span<const uint8_t>> pngStreams(std::span<const uint8_t> file) {
    if (startsWithPngSignature(file)) {
        return {file};
    }
    std::vector<std::span<const uint8_t>> streams;
    ByteReader reader(file);
    if (file.size() < kIconHeaderSize || reader.u16le("reserved") != 0) {
        return streams;
    }
    const uint16_t type = reader.u16le("type");
    if (type != kIconType && type != kCursorType) {
        return streams;
    }
    const uint16_t count = reader.u16le("count");
    for (uint16_t i = 0; i < count; ++i) {
        reader.seek(kIconHeaderSize + kIconDirEntrySize * i + 8, "directory entry");
        const uint32_t bytes = reader.u32le("bytes in resource");
        const uint32_t offset = reader.u32le("image offset");
        if (offset <= file.size() && bytes <= file.size() - offset) {
            const std::span<const uint8_t> image = file.subspan(offset, bytes);
            if (startsWithPngSignature(image)) {
                streams.push_back(image);
            }
        }
    }
    return streams;
}

int run(int argc, char** argv) {
    const std::unique_ptr<uint8_t[]> slice(new uint8_t[kInflateSliceSize]);
    std::optional<ZlibInflater> zlib;
    Inflater* inflater = fastInflater(slice.get());
    if (inflater == nullptr) {
        inflater = &zlib.emplace(slice.get());
    }
    uint64_t total = 0;
    std::vector<uint8_t> buffer;  // used again for every file, as the check's buffers are
    for (int i = 1; i < argc; ++i) {
        FileReader file(pathFromUtf8(argv[i]));
        buffer.resize(std::max<size_t>(buffer.size(), file.size()));
        const std::span<const uint8_t> bytes(buffer.data(),
                                             file.readAt(0, {buffer.data(), file.size()}));
        for (const std::span<const uint8_t> png : pngStreams(bytes)) {
            CountingSink sink;
            inflatePng(png, *inflater, sink);
            total += sink.bytes();
        }
    }
    std::printf("%llu bytes inflated\n", static_cast<unsigned long long>(total));
    return 0;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
    try {
        return kestrova::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrova_inflate_floor: %s\n", e.what());
        return 1;
    }
}
