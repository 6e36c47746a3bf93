#pragma once
// The operating system's files, behind the few calls that file reading and safe writing need.
// native_file_posix.cpp and native_file_windows.cpp are the only platform-specific parts of file
// handling; every failure is a std::system_error carrying the system's error code.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace kestrova {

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

    /// Reads from `offset` until `buffer` is full or the file ends; returns the count read.
    size_t readAt(uint64_t offset, std::span<uint8_t> buffer);
    /// Writes all of `bytes`.
    void write(std::span<const uint8_t> bytes);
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
