#pragma once
// The bytes that a PNG entry stores in the icon unchanged: held in memory, or, for a large file of
// a batch run, left in the file where they were checked. Copies share the bytes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "os/file_sink.h"

namespace kestrova {

/// A file's bytes as a check read them: enough to prove, when they are read again, that they are
/// still the same.
struct CheckedFile {
    std::filesystem::path path;
    uint64_t size = 0;
    uint32_t crc = 0;                            // CRC-32 of all its bytes
    std::filesystem::file_time_type modified{};  // when it was last written, as the check began
};

class SharedBytes {
  public:
    SharedBytes() = default;
    /// Takes over `bytes`; implicit, as bytes in memory are the usual case.
    SharedBytes(std::vector<uint8_t> bytes)
        : m_bytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}
    /// Bytes left in a checked file.
    explicit SharedBytes(CheckedFile file)
        : m_file(std::make_shared<const CheckedFile>(std::move(file))) {}

    /// The bytes' count, wherever they are.
    uint64_t byteCount() const { return m_file ? m_file->size : span().size(); }
    /// The file the bytes are left in, or nullptr for bytes in memory.
    const CheckedFile* file() const { return m_file.get(); }

    /// Bytes in memory; nothing for bytes left in a file.
    std::span<const uint8_t> span() const {
        return m_bytes ? std::span<const uint8_t>(*m_bytes) : std::span<const uint8_t>();
    }
    // As a range these are the bytes in memory alone.
    const uint8_t* data() const { return span().data(); }
    size_t size() const { return span().size(); }
    bool empty() const { return span().empty(); }
    auto begin() const { return span().begin(); }
    auto end() const { return span().end(); }

    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        return std::ranges::equal(a.span(), b.span());
    }

  private:
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    std::shared_ptr<const CheckedFile> m_file;
};

/// Writes the bytes to `sink`; bytes left in a file are copied from it a buffer at a time, or
/// passed over where its check wrote them ahead into the sink's file. Throws FileError naming
/// that file when it cannot be read or is no longer what was checked (for bytes written ahead:
/// its size or modification time differ, as the bytes in the icon are those checked anyway).
void writeSharedBytes(FileSink& sink, const SharedBytes& bytes);

}  // namespace kestrova
