#pragma once
// List files: text of list lines in UTF-16 or UTF-8 with a byte-order mark, otherwise in the
// legacy code page (CP932 here, the system's ANSI code page on Windows).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

/// Decodes the bytes of a list file to UTF-8 text: byte-order marks FF FE, FE FF, EF BB BF are
/// tested in this order and dropped; the first NUL ends the text. Throws ListFileError for bytes
/// that are not valid in the chosen encoding.
std::string decodeListText(std::span<const uint8_t> bytes);

/// Cuts text into lines at CR LF, lone LF and lone CR; a break at the very end adds no line.
std::vector<std::string> splitLines(std::string_view text);

/// Reads a list file into its lines.
std::vector<std::string> readListFile(const std::filesystem::path& path);

}  // namespace kestrova
