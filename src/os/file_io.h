#pragma once
// Reading files, whole or piece by piece, and safe whole-file writing.

#include <cstdint>
#include <filesystem>
#include <functional>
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

}  // namespace kestrova
