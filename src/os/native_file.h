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
    /// Writes all of `bytes`.
    void write(std::span<const uint8_t> bytes);
    void close();

  private:
    friend class ReplacementFile;
    explicit NativeFile(intptr_t handle) : m_handle(handle) {}

    // A descriptor on POSIX, a HANDLE on Windows; -1 when closed (INVALID_HANDLE_VALUE).
    intptr_t m_handle = -1;
};

/// A new file in a folder that takes the place of a target file only when it is complete, so
/// that an interrupted or failed write leaves the target as it was and nothing beside it.
///
/// On Linux the file has no name (O_TMPFILE) until it is complete. Where no file has the target's
/// name, it is then linked as the target in one call and never has another name. An existing
/// target can only be replaced by a rename, so the file is linked under a hidden random name
/// (hiddenTemporaryName) and renamed over the target at once. Where the file system cannot make
/// a file without a name (vfat, exFAT, many network file systems), the file has a hidden name
/// from the start. Hidden names are made harmless in two ways:
/// - A signal whose default action ends the process removes them first: every such signal that
///   the process has left at its default gets a handler that removes the names and ends the
///   process with the same signal. SIGXFSZ is ignored instead, so that a file-size limit fails
///   the write (EFBIG) and is reported as a full disk is. While the file is linked and renamed,
///   the calling thread holds those signals back, so none lands between the two calls.
/// - SIGKILL cannot be caught: it can leave a hidden name, in the instant between link and rename
///   or, without O_TMPFILE, at any moment of the write. The instant is kept short: the writing
///   out of the data that ext4 and btrfs would start inside the rename is started before the
///   link. And each file carries an exclusive flock from its creation until the object is
///   destroyed (a second descriptor keeps it open past the rename, after the first was closed to
///   see close()'s errors); before writeFileReplacing creates a file, it removes every hidden
///   name in the folder whose lock no living run holds (removeAbandonedTemporaryFiles). The
///   sweep checks, holding the lock, that the name still refers to the file it locked; a file
///   created with a name locks it at once and then checks that its name is still its own, as a
///   sweep may have come between, and else takes another.
///
/// On Windows the file has a hidden random name, is open without sharing and is marked for
/// removal until commit(), so the system removes it however the process ends. A kill between
/// taking the mark back and the rename, or between creating and marking the file, leaves it:
/// the sweep removes the names no process has open, as only a living run keeps its file open.
class ReplacementFile {
  public:
    /// Creates the file in `folder`, with the permissions `permissions` (those of the file it
    /// will replace) where given.
    ReplacementFile(const std::filesystem::path& folder,
                    std::optional<std::filesystem::perms> permissions);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    void write(std::span<const uint8_t> bytes) { m_file.write(bytes); }
    /// Closes the file and puts it in the place of `target`, replacing a file of that name.
    void commit(const std::filesystem::path& target);

  private:
    NativeFile m_file;
    // POSIX: the same open file, and so its lock, kept from commit() until destruction.
    NativeFile m_holder{-1};
    std::filesystem::path m_folder;
    std::filesystem::path m_name;  // empty while the file has none
    int m_slot = -1;               // where the name is kept for removal on a signal
};

/// A name for a hidden temporary file in `folder` that no file is likely to have. Random, not
/// the target's name with a suffix, so that a target name at the system's length limit still
/// gets a temporary file.
std::filesystem::path hiddenTemporaryName(const std::filesystem::path& folder);

/// Removes the hidden temporary files in `folder` that no living ReplacementFile holds: those
/// that killed runs left. Whatever cannot be listed, checked or removed is left as it is.
void removeAbandonedTemporaryFiles(const std::filesystem::path& folder);

/// Removes the hidden temporary file `path` unless a living run holds it; fails silently.
void removeTemporaryFileIfAbandoned(const std::filesystem::path& path);

/// The system's text of an error for messages, in the user's language where the system has its
/// texts in it, and in UTF-8 (std::error_code::message() gives Windows' own texts in the ANSI code
/// page, and the C library's in English unless the program has set its locale).
std::string errorText(const std::error_code& code);

}  // namespace kestrova
