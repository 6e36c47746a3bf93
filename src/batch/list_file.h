#pragma once
// List files: text of list lines in UTF-16 or UTF-8 with a byte-order mark; otherwise, on Linux,
// UTF-8 where the text is valid UTF-8 and CP932 where not, and on Windows the system's ANSI code
// page.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kestrova {

/// Decodes the bytes of a list file to UTF-8 text: byte-order marks FF FE, FE FF, EF BB BF are
/// tested in this order and dropped; the first NUL ends the text. Without a mark, valid UTF-8 is
/// taken as it is where the system's text is UTF-8 (utf8BeforeLegacyCodePage). Throws ListFileError
/// for bytes that are not valid in the chosen encoding.
std::string decodeListText(std::span<const uint8_t> bytes);

/// The largest list file read: thousands of times any real list, and read in a fraction of a
/// second.
inline constexpr uint64_t kMaxListFileBytes = uint64_t{64} << 20;

/// Reads a list file's text, decoded to UTF-8; ListLines::ofText cuts it into lines. The size is
/// taken from the file as it is opened, and no more than kMaxListFileBytes and one byte are read,
/// even of a file that grows meanwhile. Throws ListFileError for a file over kMaxListFileBytes,
/// FileError when it cannot be opened or read.
std::string readListFile(const std::filesystem::path& path);

}  // namespace kestrova
