#pragma once
// Whole-file reading and safe whole-file writing.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

/// A path from UTF-8 text, the encoding of every string in the program.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

/// The whole content of a file, read with one read into a buffer sized from the file.
/// Throws FileError "ファイル "%s" を開けません。%s" (full path, system reason) when it cannot be
/// opened or is a folder, and "ファイル "%s" を読み込めません。%s" when reading it fails.
std::vector<uint8_t> readFile(const std::filesystem::path& path);

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a failed
/// write leaves an existing file unchanged and no partial file behind. Throws FileError
/// "ファイル "%s" を作成できません。%s" (full path, system reason) on any failure.
void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes);
/// The same for a file made of `pieces`, written one after another without being joined first.
void writeFileReplacing(const std::filesystem::path& path,
                        std::span<const std::span<const uint8_t>> pieces);

}  // namespace kestrova
