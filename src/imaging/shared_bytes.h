#pragma once
// Bytes that entries hold and never change: a buffer of their own, or a file mapped into memory.
// Copies share the bytes.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "imaging/native_file.h"

namespace kestrova {

class SharedBytes {
  public:
    SharedBytes() = default;
    /// Takes over `bytes`; implicit, as bytes of one's own are the usual case.
    SharedBytes(std::vector<uint8_t> bytes) {
        auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        m_bytes = *owned;
        m_owner = std::move(owned);
    }
    /// The bytes of a mapped file.
    explicit SharedBytes(std::shared_ptr<const FileMapping> mapping)
        : m_mapping(mapping.get()), m_bytes(mapping->bytes()) {
        m_owner = std::move(mapping);
    }

    const uint8_t* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    auto begin() const { return m_bytes.begin(); }
    auto end() const { return m_bytes.end(); }
    std::span<const uint8_t> span() const { return m_bytes; }
    /// The mapping these bytes are, whole, or nullptr.
    const FileMapping* mapping() const { return m_mapping; }
    /// `count` bytes from `offset`, sharing these.
    SharedBytes slice(size_t offset, size_t count) const {
        SharedBytes part = *this;
        part.m_bytes = m_bytes.subspan(offset, count);
        if (part.m_bytes.size() != m_bytes.size()) {
            part.m_mapping = nullptr;
        }
        return part;
    }

    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        return std::ranges::equal(a.m_bytes, b.m_bytes);
    }

  private:
    std::shared_ptr<const void> m_owner;
    const FileMapping* m_mapping = nullptr;
    std::span<const uint8_t> m_bytes;
};

}  // namespace kestrova
