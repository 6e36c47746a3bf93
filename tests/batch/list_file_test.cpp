#include "batch/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "base/error.h"
#include "entries/list_lines.h"
#include "os/file_io.h"
#include "os/legacy_codepage.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrova {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

Lines linesOf(ListLines lines) {
    Lines taken;
    while (const std::optional<std::string_view> line = lines.next()) {
        taken.emplace_back(*line);
    }
    return taken;
}

Lines linesOf(std::string_view text) {
    return linesOf(ListLines::ofText(text));
}

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes utf16(std::u16string_view text, bool bigEndian) {
    Bytes bytes;
    for (const char16_t unit : text) {
        const auto high = static_cast<uint8_t>(unit >> 8);
        const auto low = static_cast<uint8_t>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

const Bytes kUtf16LeMark{0xFF, 0xFE};
const Bytes kUtf16BeMark{0xFE, 0xFF};
const Bytes kUtf8Mark{0xEF, 0xBB, 0xBF};

// "C:\画像\ソ表アイコン.bmp",1 CR LF x.png: ソ and 表 end in the byte 0x5C in CP932, which must not
// be taken for a backslash.
const std::string kText =
    "\"C:\\\xE7\x94\xBB\xE5\x83\x8F\\\xE3\x82\xBD\xE8\xA1\xA8\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xB3"
    "\xE3\x83\xB3.bmp\",1\r\nx.png";
const std::u16string kText16 = u"\"C:\\画像\\ソ表アイコン.bmp\",1\r\nx.png";
const Bytes kTextCp932 = bytesOf(
    "\"C:\\\x89\xE6\x91\x9C\\\x83\x5C\x95\x5C\x83\x41\x83\x43\x83\x52\x83\x93.bmp\",1\r\nx.png");

// Text without a mark is read in the legacy code page: Shift-JIS here, and on Windows when the
// system's ANSI code page is 932 (as in the test runs under Wine).
bool legacyIsShiftJis() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    return true;
#endif
}

void expectRefused(const Bytes& bytes, const std::string& message) {
    try {
        decodeListText(bytes);
        ADD_FAILURE() << "no error";
    } catch (const ListFileError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

TEST(DecodeListText, GivesTheSameTextInEveryEncoding) {
    const std::pair<const char*, Bytes> cases[] = {
        {"UTF-8 with mark", kUtf8Mark + bytesOf(kText)},
        {"UTF-16LE with mark", kUtf16LeMark + utf16(kText16, false)},
        {"UTF-16BE with mark", kUtf16BeMark + utf16(kText16, true)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decodeListText(bytes), kText);
    }
}

TEST(DecodeListText, HandlesMarksAndNulCharacters) {
    const std::tuple<const char*, Bytes, std::string> cases[] = {
        {"empty file", {}, ""},
        {"lone UTF-16LE mark", kUtf16LeMark, ""},
        {"lone UTF-16BE mark", kUtf16BeMark, ""},
        {"lone UTF-8 mark", kUtf8Mark, ""},
        {"only the first mark is dropped", kUtf8Mark + kUtf8Mark + bytesOf("a"),
         "\xEF\xBB\xBF"
         "a"},
        {"no mark", bytesOf("a.bmp"), "a.bmp"},
        {"NUL ends UTF-8", kUtf8Mark + bytesOf(std::string("a\0\xFF", 3)), "a"},
        {"NUL ends CP932", bytesOf(std::string("a\r\nb\0\x80", 5)), "a\r\nb"},
        {"NUL ends UTF-16LE", kUtf16LeMark + utf16(std::u16string(u"a\0\xD800", 3), false), "a"},
        // The NUL comes before the odd byte, which is then never read.
        {"NUL before an odd byte",
         kUtf16BeMark + utf16(std::u16string(u"a\0", 2), true) + Bytes{0x41}, "a"},
        {"surrogate pair", kUtf16LeMark + utf16(u"\U0001F600", false), "\xF0\x9F\x98\x80"},
    };
    for (const auto& [name, bytes, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decodeListText(bytes), text);
    }
}

TEST(DecodeListText, RefusesInvalidTextNamingItsLine) {
    const std::tuple<const char*, Bytes, std::string> cases[] = {
        {"invalid UTF-8", kUtf8Mark + bytesOf("a\nb\xC3("), "2 行目に、UTF-8"},
        {"overlong UTF-8", kUtf8Mark + bytesOf("\xC0\xAF"), "1 行目に、UTF-8"},
        {"UTF-8 surrogate", kUtf8Mark + bytesOf("a\r\n\r\n\xED\xA0\x80"), "3 行目に、UTF-8"},
        {"UTF-8 cut short", kUtf8Mark + bytesOf("a\r\xE3\x81"), "2 行目に、UTF-8"},
        {"high surrogate alone",
         kUtf16LeMark + utf16(u"a\n\xD800"
                              u"b",
                              false),
         "2 行目に、対になっていない"},
        {"low surrogate alone", kUtf16BeMark + utf16(u"\xDC00", true),
         "1 行目に、対になっていない"},
        {"high surrogate at the end", kUtf16LeMark + utf16(u"a\xD83D", false),
         "1 行目に、対になっていない"},
        {"odd UTF-16 length", kUtf16LeMark + utf16(u"a\r\nb", false) + Bytes{0x63},
         "2 行目に、UTF-16"},
    };
    for (const auto& [name, bytes, message] : cases) {
        SCOPED_TRACE(name);
        expectRefused(bytes, message);
    }
}

TEST(DecodeListText, ReadsTextWithoutMarkAsShiftJis) {
    if (!legacyIsShiftJis()) {
        GTEST_SKIP() << "the system's ANSI code page is not 932";
    }
    EXPECT_EQ(decodeListText(kTextCp932), kText);
    const std::tuple<const char*, Bytes, std::string> invalid[] = {
        // A lead byte with a trail byte that cannot follow it. (0x80 alone is no use here:
        // Windows' code page 932 takes it for U+0080.)
        {"invalid sequence", bytesOf("a\n\n\x81\x20"), "3 行目に、シフト JIS"},
        {"lead byte at the end", bytesOf("a\x89"), "1 行目に、シフト JIS"},
        // A file shorter than a mark never matches it, and FE alone is not CP932 text.
        {"part of a mark", Bytes{0xFE}, "1 行目に、シフト JIS"},
    };
    for (const auto& [name, bytes, message] : invalid) {
        SCOPED_TRACE(name);
        expectRefused(bytes, message);
    }
}

// Text without a mark that is valid UTF-8 is UTF-8 where the system's text is (Linux); on
// Windows it stays in the ANSI code page. Text that is not valid UTF-8 is Shift-JIS either way.
TEST(DecodeListText, ReadsValidUtf8WithoutMarkAsUtf8WhereTheSystemDoes) {
    if (!legacyIsShiftJis()) {
        GTEST_SKIP() << "the system's ANSI code page is not 932";
    }
    // 日本.png in UTF-8: E6 97 A5 E6 9C AC, which Shift-JIS reads as other characters.
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC.png";
    const std::string decoded = decodeListText(bytesOf(japanese));
    if (utf8BeforeLegacyCodePage()) {
        EXPECT_EQ(decoded, japanese);
    } else {
        EXPECT_NE(decoded, japanese);
    }
    EXPECT_EQ(decodeListText(kTextCp932), kText);
    EXPECT_EQ(decodeListText(bytesOf("plain.png")), "plain.png");
}

TEST(ListLines, BreaksAtCrLfLoneLfAndLoneCr) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        // LF CR is two breaks with an empty line between them.
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        // A break at the very end adds no line; empty lines elsewhere are kept.
        {"a\r\n", {"a"}},
        {"a\n\r", {"a", ""}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {" a \t\n\nb ", {" a \t", "", "b "}},
        {"a\nb\na", {"a", "b", "a"}},
        // The first NUL ends the text.
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {std::string("\0a", 2), {}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(linesOf(text), lines);
    }
    // Lines given one by one are taken as they are: a break inside one is part of a path.
    const Lines given{"\"a\nb.png\"", "", "c\r"};
    EXPECT_EQ(linesOf(ListLines(given)), given);
}

TEST(ReadListFile, ReadsTheLinesOfAFile) {
    if (!legacyIsShiftJis()) {
        GTEST_SKIP() << "the system's ANSI code page is not 932";
    }
    const test::TempFolder folder;
    const auto path = folder.write(pathFromUtf8("\xE3\x83\xAA\xE3\x82\xB9\xE3\x83\x88.lst"),
                                   kTextCp932 + bytesOf("\r\n\n"));
    EXPECT_EQ(linesOf(readListFile(path)), (Lines{kText.substr(0, kText.find('\r')), "x.png", ""}));
}

TEST(ReadListFile, NamesTheFileInItsErrors) {
    const test::TempFolder folder;
    const auto bad = folder.write("bad.lst", kUtf8Mark + bytesOf("\xFF"));
    try {
        readListFile(bad);
        ADD_FAILURE() << "no error";
    } catch (const ListFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "リストファイル \"" + utf8FromPath(bad) +
                      "\" の 1 行目に、UTF-8 として正しくないバイト列があります。");
    }
    EXPECT_THROW(readListFile(folder.path() / "missing.lst"), FileError);

    // A list file larger than any real list is refused before it is read: a sparse file costs
    // nothing to make. One of the largest size is read.
    const auto huge = folder.write("huge.lst", bytesOf("a.png\n"));
    std::filesystem::resize_file(huge, kMaxListFileBytes + 1);
    try {
        readListFile(huge);
        ADD_FAILURE() << "no error";
    } catch (const ListFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "リストファイル \"" + utf8FromPath(huge) + "\" は大きすぎます (64 MiB まで)。");
    }
    std::filesystem::resize_file(huge, kMaxListFileBytes);
    EXPECT_EQ(readListFile(huge), "a.png\n");
}

// The size is that of the file as it was opened, and only a guide: a file that is longer than
// its size said (one that grew since, or one whose size the system does not know, as those of
// /proc) is read on, up to the limit.
TEST(ReadListFile, ReadsOnPastTheSizeTheSystemGave) {
#ifdef _WIN32
    GTEST_SKIP() << "no /proc";
#endif
    const std::filesystem::path status = "/proc/self/status";
    std::error_code ec;
    if (std::filesystem::file_size(status, ec) != 0 || ec) {
        GTEST_SKIP() << "no file whose size the system gives as 0 but which has content";
    }
    EXPECT_TRUE(readListFile(status).starts_with("Name:"));
}

}  // namespace
}  // namespace kestrova
