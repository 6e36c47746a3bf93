#pragma once
// Bounds-checked little-endian access to untrusted bytes. Every read goes through one check
// that throws ImageFormatError naming the offset and what was being read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova {

/// The big-endian 32-bit value of the first four of `bytes` (PNG's byte order); there must be
/// four.
inline uint32_t bigEndian32(std::span<const uint8_t> bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           bytes[3];
}

/// Throws the ImageFormatError of a read of `count` bytes at `offset` that finds only
/// `remaining` bytes left: for readers of data that is not in memory whole.
[[noreturn]] void throwDataCut(std::string_view what, uint64_t offset, uint64_t count,
                               uint64_t remaining);

/// Throws the ImageFormatError of a move to `offset` in data of `size` bytes that ends before it.
[[noreturn]] void throwOffsetPast(std::string_view what, uint64_t offset, uint64_t size);

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data, size_t offset = 0);

    size_t offset() const { return m_offset; }
    size_t size() const { return m_data.size(); }
    size_t remaining() const { return m_data.size() - m_offset; }

    /// Moves to an absolute offset; an offset past the end throws.
    void seek(size_t offset, std::string_view what);
    void skip(size_t count, std::string_view what);

    uint8_t u8(std::string_view what);
    uint16_t u16le(std::string_view what);
    uint32_t u32le(std::string_view what);
    int32_t i32le(std::string_view what);
    /// The next count bytes, without copying.
    std::span<const uint8_t> bytes(size_t count, std::string_view what);

  private:
    void require(size_t count, std::string_view what) const;

    std::span<const uint8_t> m_data;
    size_t m_offset;
};

/// Appends little-endian values to a growable buffer.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void u8(uint8_t v) { m_out.push_back(v); }
    void u16le(uint16_t v);
    void u32le(uint32_t v);
    void i32le(int32_t v) { u32le(static_cast<uint32_t>(v)); }
    void bytes(std::span<const uint8_t> data);
    void zeros(size_t count);

  private:
    std::vector<uint8_t>& m_out;
};

}  // namespace kestrova
