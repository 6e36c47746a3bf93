#pragma once
// Text in the legacy code page: the system's ANSI code page on Windows, CP932 (Shift-JIS)
// elsewhere, since the program's interface is Japanese.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

/// The result of converting legacy text: the UTF-8 text converted so far and, when a byte
/// sequence is not valid in the code page, the offset in the input where it starts.
struct LegacyConversion {
    std::string utf8;
    std::optional<size_t> invalidAt;
};

/// Whether text without a byte-order mark is taken as UTF-8 where it is valid UTF-8, before the
/// legacy code page: on Linux, whose text files are UTF-8; not on Windows, where they are in the
/// system's ANSI code page (which may itself be UTF-8).
bool utf8BeforeLegacyCodePage();

/// Converts legacy code page text to UTF-8, stopping at the first invalid or incomplete sequence.
LegacyConversion legacyToUtf8(std::string_view legacy);

/// The legacy code page's name for messages, such as "シフト JIS (CP932)".
std::string legacyCodePageName();

#ifdef _WIN32
/// legacyToUtf8 for the Windows code page `codePage` instead of the system's ANSI code page.
LegacyConversion legacyToUtf8(std::string_view legacy, unsigned int codePage);
#endif

}  // namespace kestrova
