// The legacy code page conversion. Shift-JIS (CP932) is tested explicitly on every platform: on
// Windows through code page 932 whatever the system's ANSI code page is.

#include "os/legacy_codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrova {
namespace {

LegacyConversion fromShiftJis(std::string_view bytes) {
#ifdef _WIN32
    return legacyToUtf8(bytes, 932);
#else
    return legacyToUtf8(bytes);
#endif
}

struct ShiftJisCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    std::optional<size_t> invalidAt;
};

TEST(LegacyCodePage, ConvertsShiftJisAndFindsTheFirstInvalidSequence) {
    const ShiftJisCase cases[] = {
        {"ASCII", "C:\\a.bmp", "C:\\a.bmp", std::nullopt},
        // ソ and 表 end in 0x5C, which is not a backslash there.
        {"trail byte 0x5C", "\x83\x5C\x95\x5C\\x", "ソ表\\x", std::nullopt},
        {"half-width katakana", "\xB1\xB2", "ｱｲ", std::nullopt},
        {"NEC special character", "\x87\x40", "①", std::nullopt},
        {"bad trail byte", "ab\x81\x20\x83\x41", "ab", 2},
        {"lead byte at the end", "\x83\x41\x89", "ア", 2},
        {"invalid after valid two-byte text", "\x89\xE6\x91\x9C\x85\x40", "画像", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyConversion result = fromShiftJis(c.bytes);
        EXPECT_EQ(result.utf8, c.utf8);
        EXPECT_EQ(result.invalidAt, c.invalidAt);
    }
}

#ifdef _WIN32
TEST(LegacyCodePage, UsesTheGivenWindowsCodePage) {
    // 0x80 is the euro sign in code page 1252 and a lead byte that needs a trail in 936.
    EXPECT_EQ(legacyToUtf8("\x80", 1252).utf8, "€");
    EXPECT_EQ(legacyToUtf8("a\x81", 936).invalidAt, std::optional<size_t>(1));
    EXPECT_EQ(legacyToUtf8("\xE3\x81\x82\xE3", CP_UTF8).invalidAt, std::optional<size_t>(3));
}

TEST(LegacyCodePage, DefaultsToTheSystemAnsiCodePage) {
    const std::string bytes = "\x80\xA4\xE9";
    const LegacyConversion ansi = legacyToUtf8(bytes, GetACP());
    const LegacyConversion defaulted = legacyToUtf8(bytes);
    EXPECT_EQ(defaulted.utf8, ansi.utf8);
    EXPECT_EQ(defaulted.invalidAt, ansi.invalidAt);
}
#endif

}  // namespace
}  // namespace kestrova
