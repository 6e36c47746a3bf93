#pragma once
// Where writeFileReplacing sends the bytes of its temporary file. The real sink is the file
// itself; a filter may put another sink in between, which is how tests make a write fail part-way.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kestrova {

class FileSink {
  public:
    virtual ~FileSink() = default;
    /// Writes all of `bytes`, or throws std::system_error with the system's reason.
    virtual void write(std::span<const uint8_t> bytes) = 0;
    /// Moves past the next `count` bytes when they were written into the file ahead, at this very
    /// place, with this `checksum` (see ReplacingWrite). False when they were not: they must be
    /// written then.
    virtual bool passWrittenAhead(uint64_t /*count*/, uint32_t /*checksum*/) { return false; }
    /// Closes the file, or throws std::system_error.
    virtual void finish() = 0;
};

/// A sink that gathers what is written in memory.
class MemorySink : public FileSink {
  public:
    void write(std::span<const uint8_t> bytes) override {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void finish() override {}
    std::vector<uint8_t> take() { return std::move(m_bytes); }

  private:
    std::vector<uint8_t> m_bytes;
};

/// Receives the sink of the temporary file and returns the sink to write through.
using SinkFilter = std::function<std::unique_ptr<FileSink>(std::unique_ptr<FileSink>)>;

/// writeFileReplacing with the temporary file's sink passed through `filter`.
void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        const SinkFilter& filter);

}  // namespace kestrova
