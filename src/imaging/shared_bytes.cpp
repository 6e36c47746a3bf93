#include "imaging/shared_bytes.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "imaging/png_inflater.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

// Large enough that calls cost little beside copying, small enough to stay in the cache.
constexpr size_t kCopyBufferSize = size_t{256} << 10;

// Copies a checked file to `sink`, and fails, naming the file, unless the bytes copied are the
// ones that were checked: a file changed since would otherwise put unchecked bytes in the icon.
// Whether the file still has the size and modification time it had when it was checked.
bool unchangedSinceChecked(const CheckedFile& checked) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(checked.path, ec);
    if (ec || size != checked.size) {
        return false;
    }
    const std::filesystem::file_time_type modified =
        std::filesystem::last_write_time(checked.path, ec);
    return !ec && modified == checked.modified;
}

void copyCheckedFile(FileSink& sink, const CheckedFile& checked) {
    // Bytes its check wrote ahead into the icon at this place are the checked bytes themselves;
    // a file written since still fails the icon, as it would when copied.
    if (sink.passWrittenAhead(checked.size, checked.crc)) {
        if (!unchangedSinceChecked(checked)) {
            throw fileChangedError(checked.path);
        }
        return;
    }
    FileReader file(checked.path);
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyBufferSize]);
    uint64_t copied = 0;
    uint32_t crc = 0;
    // One byte more than was checked is asked for, so that a file that has grown is noticed.
    while (copied <= checked.size) {
        const size_t got = file.readAt(copied, {buffer.get(), kCopyBufferSize});
        if (got == 0) {
            break;
        }
        const std::span<const uint8_t> piece(buffer.get(), got);
        crc = crc32Update(crc, piece);
        copied += got;
        if (copied <= checked.size) {
            sink.write(piece);
        }
    }
    if (copied != checked.size || crc != checked.crc) {
        throw fileChangedError(checked.path);
    }
}

}  // namespace

void writeSharedBytes(FileSink& sink, const SharedBytes& bytes) {
    if (const CheckedFile* file = bytes.file()) {
        copyCheckedFile(sink, *file);
    } else {
        sink.write(bytes.span());
    }
}

}  // namespace kestrova
