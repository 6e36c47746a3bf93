#pragma once
// Whole-file reading and safe whole-file writing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/file_sink.h"
#include "imaging/shared_bytes.h"

namespace kestrova {

/// A path from UTF-8 text, the encoding of every string in the program.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

/// The whole content of a file, read with one read into a buffer sized from the file.
/// Throws FileError "ファイル "%s" を開けません。%s" (full path, system reason) when it cannot be
/// opened or is a folder, and "ファイル "%s" を読み込めません。%s" when reading it fails.
std::vector<uint8_t> readFile(const std::filesystem::path& path);

/// Files of this size and more are mapped by readFileMapped where the system offers it; smaller
/// ones are read, as mapping and unmapping them would cost more than the copy.
inline constexpr uint64_t kSmallestMappedFile = uint64_t{64} << 10;

/// The whole content of a file, as readFile gives it and with its errors, but mapped into memory
/// where the system offers that and the file is large enough for it to pay (reading copies every
/// byte; a mapping shares the system's cached pages). `check` (a validation, say) runs on the
/// bytes before they are returned. Should another program shorten a mapped file meanwhile, the
/// lost part reads as zeros, and once `check` is done, or has failed on them, the call throws
/// FileError "ファイル "%s" を読み込めません。%s". A mapping shows later changes of the file, so it
/// suits holders that live for a short run, not an editing session.
SharedBytes readFileMapped(const std::filesystem::path& path,
                           const std::function<void(const SharedBytes&)>& check);

/// Runs `check` on bytes that readFileMapped returned for `path`, with the errors of a check
/// that readFileMapped runs: for checks that run later.
void checkMappedBytes(const std::filesystem::path& path, const SharedBytes& bytes,
                      const std::function<void(const SharedBytes&)>& check);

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
