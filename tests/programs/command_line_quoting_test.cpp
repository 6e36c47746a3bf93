// The command line on which kestrova.com hands its arguments over to kestrova.exe: each argument
// must come back unchanged. On Windows the system's own reader of command lines takes every line
// back apart.

#include "programs/command_line_quoting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>  // after windows.h, whose types it uses

#include <filesystem>
#endif

namespace kestrova {
namespace {

struct QuotingCase {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::string line;
};

constexpr const char* kProgram = R"(C:\Program Files\Kestrova\kestrova.exe)";

const QuotingCase kCases[] = {
    {"PlainNamesStayAsTheyAre",
     kProgram,
     {"list.lst", R"(C:\icons\out.ico)"},
     R"("C:\Program Files\Kestrova\kestrova.exe" list.lst C:\icons\out.ico)"},
    {"NoArguments", R"(C:\kestrova\kestrova.exe)", {}, R"("C:\kestrova\kestrova.exe")"},
    {"BlanksAndTabsAreQuoted",
     kProgram,
     {"my list.lst", "a\tb", " "},
     "\"C:\\Program Files\\Kestrova\\kestrova.exe\" \"my list.lst\" \"a\tb\" \" \""},
    {"EmptyArgumentsKeepTheirPlace",
     kProgram,
     {"", "list.lst", ""},
     R"("C:\Program Files\Kestrova\kestrova.exe" "" list.lst "")"},
    {"QuotesAreEscaped",
     kProgram,
     {R"(k"es a b")", R"(a"b)", R"(")"},
     R"("C:\Program Files\Kestrova\kestrova.exe" "k\"es a b\"" "a\"b" "\"")"},
    // Backslashes mean themselves except before a quote, the closing one included.
    {"BackslashesBeforeAQuoteAreDoubled",
     kProgram,
     {R"(a\"b)", R"(a\\"b c)", R"(\")", R"(C:\my icons\)", R"(C:\my icons\\)"},
     R"("C:\Program Files\Kestrova\kestrova.exe" "a\\\"b" "a\\\\\"b c" "\\\"" )"
     R"("C:\my icons\\" "C:\my icons\\\\")"},
    {"BackslashesElsewhereStayAsTheyAre",
     kProgram,
     {R"(C:\icons\)", R"(\\server\share\list.lst)", R"(a\b\\c)"},
     R"("C:\Program Files\Kestrova\kestrova.exe" C:\icons\ \\server\share\list.lst a\b\\c)"},
    // What only a command interpreter would read, for a program started without one.
    {"ShellCharactersStayAsTheyAre",
     kProgram,
     {"%PATH%", "100%", "a^b", "x&y", "a|b", "<in>"},
     R"("C:\Program Files\Kestrova\kestrova.exe" %PATH% 100% a^b x&y a|b <in>)"},
    {"JapaneseNames",
     R"(C:\ツール\ソ表 アイコン\kestrova.exe)",
     {"画像 一覧.lst", R"(D:\出力\表.ico)", "ソ\"表"},
     R"("C:\ツール\ソ表 アイコン\kestrova.exe" "画像 一覧.lst" D:\出力\表.ico "ソ\"表")"},
};

// Rows are named by their names alone.
void PrintTo(const QuotingCase& row, std::ostream* out) {
    *out << row.name;
}

class QuotedCommandLine : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuotedCommandLine, QuotesEachArgumentOnlyAsFarAsItNeeds) {
    EXPECT_EQ(quotedCommandLine(GetParam().program, GetParam().args), GetParam().line);
}

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

TEST_P(QuotedCommandLine, TheSystemReadsBackTheSameArguments) {
    const std::wstring line = wide(quotedCommandLine(GetParam().program, GetParam().args));
    int count = 0;
    LPWSTR* read = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(read, nullptr);
    std::vector<std::wstring> got(read, read + count);
    LocalFree(read);

    std::vector<std::wstring> expected{wide(GetParam().program)};
    for (const std::string& arg : GetParam().args) {
        expected.push_back(wide(arg));
    }
    EXPECT_EQ(got, expected);
}
#endif

INSTANTIATE_TEST_SUITE_P(Cases, QuotedCommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kestrova
