/*
 * Reads and builds little-endian data in memory. Each read first calls require, which throws
 * through throwDataCut when too few bytes remain, and only then advances m_offset, so a failed
 * read leaves the position where it was. seek has its own check and throws through
 * throwOffsetPast. The writer half appends to the caller's vector.
 */
#include "imaging/byte_reader.h"

#include <string>

#include "base/error.h"

namespace kestrova {

ByteReader::ByteReader(std::span<const uint8_t> data, size_t offset) : m_data(data), m_offset(0) {
    seek(offset, "開始位置");
}

void throwDataCut(std::string_view what, uint64_t offset, uint64_t count, uint64_t remaining) {
    throw ImageFormatError("データが途中で終わっています: " + std::string(what) + " (オフセット " +
                           std::to_string(offset) + " から " + std::to_string(count) +
                           " バイト、残り " + std::to_string(remaining) + " バイト)");
}

void ByteReader::require(size_t count, std::string_view what) const {
    // m_offset never passes the end, so remaining() cannot wrap.
    if (count > remaining()) {
        throwDataCut(what, m_offset, count, remaining());
    }
}

void throwOffsetPast(std::string_view what, uint64_t offset, uint64_t size) {
    throw ImageFormatError("データが途中で終わっています: " + std::string(what) + " (オフセット " +
                           std::to_string(offset) + " はデータの長さ " + std::to_string(size) +
                           " を超えています)");
}

void ByteReader::seek(size_t offset, std::string_view what) {
    // An offset equal to the size is allowed: remaining() is then 0, and the next read of a byte
    // or more throws.
    if (offset > m_data.size()) {
        throwOffsetPast(what, offset, m_data.size());
    }
    m_offset = offset;
}

void ByteReader::skip(size_t count, std::string_view what) {
    require(count, what);
    m_offset += count;
}

uint8_t ByteReader::u8(std::string_view what) {
    require(1, what);
    return m_data[m_offset++];
}

uint16_t ByteReader::u16le(std::string_view what) {
    require(2, what);
    const auto v = static_cast<uint16_t>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
    m_offset += 2;
    return v;
}

uint32_t ByteReader::u32le(std::string_view what) {
    require(4, what);
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Widening first keeps the shift unsigned; a promoted int would move a byte of 0x80 or
        // more into its sign bit at i = 3. Bytes 78 56 34 12 give 0x12345678.
        v |= uint32_t{m_data[m_offset + i]} << (8 * i);
    }
    m_offset += 4;
    return v;
}

int32_t ByteReader::i32le(std::string_view what) {
    return static_cast<int32_t>(u32le(what));
}

std::span<const uint8_t> ByteReader::bytes(size_t count, std::string_view what) {
    require(count, what);
    // The result points into the caller's buffer and is valid only while that lives.
    const auto out = m_data.subspan(m_offset, count);
    m_offset += count;
    return out;
}

void ByteWriter::u16le(uint16_t v) {
    // The cast keeps the low byte, so 0x1234 is stored as 34 12.
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32le(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void ByteWriter::bytes(std::span<const uint8_t> data) {
    m_out.insert(m_out.end(), data.begin(), data.end());
}

void ByteWriter::zeros(size_t count) {
    m_out.insert(m_out.end(), count, 0);
}

}  // namespace kestrova
