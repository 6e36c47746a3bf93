#pragma once
// Reading files, whole or piece by piece, and safe whole-file writing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "os/file_sink.h"
#include "os/native_file.h"

namespace kestrova {

/// A path from UTF-8 text, the encoding of every string in the program.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

/// The whole content of a file, read with one read into a buffer sized from the file.
/// Throws FileError "ファイル "%s" を開けません。%s" (full path, system reason) when it cannot be
/// opened or is a folder, and "ファイル "%s" を読み込めません。%s" when reading it fails.
std::vector<uint8_t> readFile(const std::filesystem::path& path);

/// A file read piece by piece, for files too large to be worth holding whole in memory.
class FileReader {
  public:
    /// Opens the file, with the errors of readFile.
    explicit FileReader(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return m_path; }
    /// The file's size when it was opened.
    uint64_t size() const { return m_size; }
    /// Reads from `offset` until `buffer` is full or the file ends; returns the count read.
    /// Throws FileError "ファイル "%s" を読み込めません。%s".
    size_t readAt(uint64_t offset, std::span<uint8_t> buffer);

  private:
    std::filesystem::path m_path;
    uint64_t m_size = 0;
    NativeFile m_file;
};

/// FileError "ファイル "%s" を読み込めません。読み込みの途中で内容が変わりました", for a file
/// that another program changed while it was being read.
FileError fileChangedError(const std::filesystem::path& path);
/// FileError "ファイル "%s" を開けません。%s" with the system's reason `code`, as readFile throws
/// it.
FileError cannotOpenError(const std::filesystem::path& path, const std::error_code& code);
/// FileError "ファイル "%s" を作成できません。" followed by `reason`.
FileError cannotCreateError(const std::filesystem::path& path, std::string_view reason);

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a failed
/// write leaves an existing file unchanged and no partial file behind. Throws FileError
/// "ファイル "%s" を作成できません。%s" (full path, system reason) on any failure.
void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes);
/// The same for a file that `writeContent` writes to the sink piece by piece, so that the whole
/// of it never needs to be in memory at once. An exception from `writeContent` fails the write as
/// a fault of the file would: the temporary file is removed and the exception passes on.
void writeFileReplacing(const std::filesystem::path& path,
                        const std::function<void(FileSink&)>& writeContent);

/// A replacing write whose temporary file may be made before its content is known, so that parts
/// of the content can be written into it ahead, from several threads at once, at the places they
/// will have. Making the file early changes nothing that write() reports: it checks the target
/// again as writeFileReplacing does, and where anything has changed since, or the file could not
/// be made, it writes a new temporary file with nothing written ahead.
class ReplacingWrite {
  public:
    /// A write to `path`; nothing is done yet.
    explicit ReplacingWrite(const std::filesystem::path& path);
    ~ReplacingWrite();
    ReplacingWrite(const ReplacingWrite&) = delete;
    ReplacingWrite& operator=(const ReplacingWrite&) = delete;

    /// Makes the temporary file now, so that parts can be written ahead. Never fails: where the
    /// file cannot be made, nothing is written ahead, and write() reports what went wrong.
    void makeFileEarly();

    /// Writes `bytes` at `offset` of the temporary file. False when there is no file or the write
    /// fails: the bytes must then be written by the content as usual. Safe on several threads.
    bool writeAhead(uint64_t offset, std::span<const uint8_t> bytes);
    /// Records that the `count` bytes at `offset` have all been written ahead and have the given
    /// checksum, which the content's writer names to pass over them (FileSink::passWrittenAhead).
    void completeAhead(uint64_t offset, uint64_t count, uint32_t checksum);

    /// What writeFileReplacing(path, writeContent) does, in the file made early where it serves.
    void write(const std::function<void(FileSink&)>& writeContent);

    /// Bytes written ahead whose writing was completed.
    struct Region {
        uint64_t offset = 0;
        uint64_t count = 0;
        uint32_t checksum = 0;
    };
    /// The target as checked when the temporary file was made.
    struct Target {
        std::filesystem::path file;
        std::optional<std::filesystem::perms> permissions;  // of the file replaced, if any
        friend bool operator==(const Target&, const Target&) = default;
    };

  private:
    std::filesystem::path m_path;
    std::optional<Target> m_target;
    std::unique_ptr<ReplacementFile> m_file;
    std::mutex m_mutex;
    std::vector<Region> m_complete;
    uint64_t m_end = 0;  // past the last byte written ahead
};

}  // namespace kestrova
