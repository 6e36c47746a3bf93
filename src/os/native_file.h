#pragma once
// The operating system's files, behind the few calls that file reading and safe writing need.
// native_file_posix.cpp and native_file_windows.cpp are the only platform-specific parts of file
// handling; every failure is a std::system_error carrying the system's error code.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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

    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    /// Closes the file if close() was not called, ignoring errors.
    ~NativeFile();

    /// Reads from `offset` until `buffer` is full or the file ends; returns the count read.
    size_t readAt(uint64_t offset, std::span<uint8_t> buffer);
    /// Writes all of `bytes` from `offset` on; calls on different threads may write different
    /// places at once.
    void writeAt(uint64_t offset, std::span<const uint8_t> bytes);
    /// Cuts the file to `size` bytes, or lengthens it with zeros.
    void resize(uint64_t size);
    void close();

  private:
    friend class ReplacementFile;
    explicit NativeFile(intptr_t handle) : m_handle(handle) {}

    // A descriptor on POSIX, a HANDLE on Windows; -1 when closed (INVALID_HANDLE_VALUE).
    intptr_t m_handle = -1;
};

/// A new file in a folder that takes the place of a target file only when it is complete, so
/// that an interrupted or failed write leaves the target as it was and nothing beside it. On
/// Linux it has no name at all until then (O_TMPFILE): it is linked as the target where none
/// exists, and otherwise through a hidden name renamed over the target at once (a SIGKILL
/// between the two calls leaves that name). On Windows it has a hidden random name and is marked
/// for removal until commit(), so the system removes it however the process ends. Elsewhere, and
/// where the file system cannot do that, it has a hidden random name, removed when the object is
/// destroyed without commit() and when the process is ended by SIGINT, SIGTERM or SIGHUP.
class ReplacementFile {
  public:
    /// Creates the file in `folder`, with the permissions `permissions` (those of the file it
    /// will replace) where given.
    ReplacementFile(const std::filesystem::path& folder,
                    std::optional<std::filesystem::perms> permissions);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    void writeAt(uint64_t offset, std::span<const uint8_t> bytes) { m_file.writeAt(offset, bytes); }
    void resize(uint64_t size) { m_file.resize(size); }
    /// Closes the file and puts it in the place of `target`, replacing a file of that name.
    void commit(const std::filesystem::path& target);

  private:
    NativeFile m_file;
    std::filesystem::path m_folder;
    std::filesystem::path m_name;  // empty while the file has none
    int m_slot = -1;               // where the name is kept for removal on a signal
};

/// A name for a hidden temporary file in `folder` that no file is likely to have. Random, not
/// the target's name with a suffix, so that a target name at the system's length limit still
/// gets a temporary file.
std::filesystem::path hiddenTemporaryName(const std::filesystem::path& folder);

/// The text of an error for messages, in UTF-8 (std::error_code::message() gives Windows' own
/// texts in the ANSI code page).
std::string errorText(const std::error_code& code);

}  // namespace kestrova
