#pragma once
// Where writeFileReplacing sends the bytes of its temporary file. The real sink is the file
// itself; a filter may put another sink in between, which is how tests make a write fail part-way.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "imaging/shared_bytes.h"

namespace kestrova {

class FileSink {
  public:
    virtual ~FileSink() = default;
    /// Writes all of `bytes`, or throws std::system_error with the system's reason.
    virtual void write(std::span<const uint8_t> bytes) = 0;
    /// Writes all of `bytes`; the file's own sink has the system copy a mapped file's bytes.
    virtual void writeShared(const SharedBytes& bytes) { write(bytes.span()); }
    /// Has the system start writing what was written to storage, without waiting: the replacing
    /// rename then has less left to do. Sinks that are no file do nothing.
    virtual void startWriteback() {}
    /// Closes the file, or throws std::system_error.
    virtual void finish() = 0;
};

/// Receives the sink of the temporary file and returns the sink to write through.
using SinkFilter = std::function<std::unique_ptr<FileSink>(std::unique_ptr<FileSink>)>;

/// writeFileReplacing with the temporary file's sink passed through `filter`.
void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        const SinkFilter& filter);

}  // namespace kestrova
