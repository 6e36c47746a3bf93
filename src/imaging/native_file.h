#pragma once
// The operating system's files, behind the few calls that whole-file reading and safe writing
// need. This and native_file_posix.cpp / native_file_windows.cpp are the only platform-specific
// parts of file handling; every failure is a std::system_error carrying the system's error code.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace kestrova {

/// A read-only view of a file's bytes in memory, unmapped when the last holder lets it go.
class FileMapping {
  public:
    virtual ~FileMapping() = default;
    virtual std::span<const uint8_t> bytes() const = 0;
    /// Fills `into` with the file's bytes from `offset` on, read from the file rather than
    /// through the view, whose pages stay untouched: for one pass over a large file, where the
    /// first touch of each page costs more than copying it (on virtual machines most of all).
    /// Bytes the file no longer has read as zeros, and the view counts as shortened.
    virtual void read(uint64_t offset, std::span<uint8_t> into) const = 0;
    /// True once reading the view, or read(), found that another program had shortened the
    /// file: the lost part read as zeros instead of the file's bytes.
    virtual bool shortened() const = 0;
};

class NativeFile {
  public:
    /// Opens an existing file for reading and sets `size` to its size (0 for things that are not
    /// regular files); a folder is refused.
    static NativeFile openForReading(const std::filesystem::path& path, uint64_t& size);
    /// Opens an existing file for writing, changing nothing in it: proves it could be replaced.
    static NativeFile openExistingForWriting(const std::filesystem::path& path);
    /// Creates a file for writing; fails when the name exists already.
    static NativeFile createNew(const std::filesystem::path& path);

    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    /// Closes the file if close() was not called, ignoring errors.
    ~NativeFile();

    /// Maps the first `size` bytes of the file (size > 0) for reading; nullptr where mapping is
    /// not offered or not possible, and the caller reads instead.
    std::shared_ptr<const FileMapping> map(size_t size) const;
    /// Reads until `buffer` is full or the file ends; returns the count read.
    size_t read(std::span<uint8_t> buffer);
    /// Writes all of `bytes`.
    void write(std::span<const uint8_t> bytes);
    /// Writes all of the mapped file's bytes, copied by the system from file to file, which
    /// costs less than writing them from memory. Returns false, having written nothing, where
    /// the system cannot copy between these files; throws EIO if the file has shrunk since.
    bool copyFrom(const FileMapping& source);
    /// Has the system start writing the file's data to storage, without waiting for it; does
    /// nothing where the system offers no such request. Errors are left to later calls.
    void startWriteback();
    void close();

  private:
    explicit NativeFile(intptr_t handle) : m_handle(handle) {}

    // A descriptor on POSIX, a HANDLE on Windows; -1 when closed (INVALID_HANDLE_VALUE).
    intptr_t m_handle = -1;
};

/// The text of an error for messages, in UTF-8 (std::error_code::message() gives Windows' own
/// texts in the ANSI code page).
std::string errorText(const std::error_code& code);

}  // namespace kestrova
