#pragma once
// A buffer of bytes that starts out all 0 without being cleared byte by byte, for pixel rows.
// The C library hands out large blocks as fresh pages of the system, which are 0 already and cost
// nothing until touched: rows that a file lacks, or that a step never writes, stay untouched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace kestrova {

class ZeroedBuffer {
  public:
    ZeroedBuffer() = default;
    /// `size` bytes, all 0. Throws std::bad_alloc.
    explicit ZeroedBuffer(size_t size) : m_data(allocate(size)), m_size(size) {}
    ZeroedBuffer(const ZeroedBuffer& other) : ZeroedBuffer(other.m_size) {
        if (m_size != 0) {
            std::memcpy(m_data.get(), other.m_data.get(), m_size);
        }
    }
    ZeroedBuffer& operator=(const ZeroedBuffer& other) {
        if (this != &other) {
            *this = ZeroedBuffer(other);
        }
        return *this;
    }
    // A buffer moved from is empty: its size must not outlive its bytes, or copying or comparing
    // it would read through a null pointer.
    ZeroedBuffer(ZeroedBuffer&& other) noexcept
        : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)) {}
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    size_t size() const { return m_size; }
    std::span<uint8_t> bytes() { return {m_data.get(), m_size}; }
    std::span<const uint8_t> bytes() const { return {m_data.get(), m_size}; }

    bool operator==(const ZeroedBuffer& other) const {
        return m_size == other.m_size &&
               (m_size == 0 || std::memcmp(m_data.get(), other.m_data.get(), m_size) == 0);
    }

  private:
    // A size of 0 gives nullptr.
    static uint8_t* allocate(size_t size);

    struct Release {
        void operator()(uint8_t* data) const noexcept { std::free(data); }
    };
    std::unique_ptr<uint8_t[], Release> m_data;
    size_t m_size = 0;
};

}  // namespace kestrova
