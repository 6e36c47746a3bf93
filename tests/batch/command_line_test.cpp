// The command line: every option and combination, the commands they make and the usage errors
// they give, with the rule that an argument naming an existing file is always an operand.

#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_folder.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// One accepted command line and the command it must give. The operands are what remains once the
// leading options are taken, in the order they were given.
struct Accepted {
    std::vector<std::string> args;
    Action action;
    bool strict;
    bool relativeToList;
    std::vector<std::string> operands;
};

// GoogleTest finds this overload because it stands in the namespace of the type it prints. A
// failing row then shows as [--strict][a.lst] and can be found in the table.
void PrintTo(const Accepted& row, std::ostream* out) {
    for (const auto& arg : row.args) {
        *out << "[" << arg << "]";
    }
}

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

// An argument list that is wrongly refused fails here too, since the exception leaves the test
// body.
TEST_P(AcceptedCommandLine, GivesItsCommand) {
    const Accepted& row = GetParam();
    const Command command = parseCommandLine(row.args);
    EXPECT_EQ(command.action, row.action);
    EXPECT_EQ(command.options.strict, row.strict);
    EXPECT_EQ(command.options.relativeToList, row.relativeToList);
    EXPECT_EQ(command.operands, row.operands);
}

// The rows fix where options end: at the first operand, so in "a.lst -o --list" the last two are
// operands as well. A repeated --strict is harmless, and it goes with --check in either order.
// Help drops what came before it and does not look at what follows: "--strict --help --nonsense"
// gives strict false and no usage error. The rows need a working directory without files of these
// names, because an existing file called --strict would be an operand.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    ::testing::Values(
        // Without options everything is as it always was: operands, however many.
        Accepted{{"a.lst"}, Action::kCompile, false, false, {"a.lst"}},
        Accepted{
            {"a.lst", "-o", "--list"}, Action::kCompile, false, false, {"a.lst", "-o", "--list"}},
        Accepted{{"a.lst", "out.ico", "third"},
                 Action::kCompile,
                 false,
                 false,
                 {"a.lst", "out.ico", "third"}},
        Accepted{
            {"--strict", "a.lst", "out.ico"}, Action::kCompile, true, false, {"a.lst", "out.ico"}},
        Accepted{
            {"--relative-to-list", "--strict", "a.lst"}, Action::kCompile, true, true, {"a.lst"}},
        Accepted{{"--strict", "--strict", "a.lst"}, Action::kCompile, true, false, {"a.lst"}},
        Accepted{{"--list", "a.ico"}, Action::kList, false, false, {"a.ico"}},
        Accepted{{"--check", "a.ico"}, Action::kCheck, false, false, {"a.ico"}},
        Accepted{{"--check", "--strict", "a.ico"}, Action::kCheck, true, false, {"a.ico"}},
        Accepted{{"--strict", "--check", "a.ico"}, Action::kCheck, true, false, {"a.ico"}},
        Accepted{{"--extract", "a.ico", "out"}, Action::kExtract, false, false, {"a.ico", "out"}},
        // Help and version are answered as soon as they are met.
        Accepted{{"--help"}, Action::kHelp, false, false, {}},
        Accepted{{"/?"}, Action::kHelp, false, false, {}},
        Accepted{{"--strict", "--help", "--nonsense"}, Action::kHelp, false, false, {}},
        Accepted{{"--version", "a.lst"}, Action::kVersion, false, false, {}}));

// One refused command line and the start of its error text; the sentence that closes the message
// is the same for each row and is added by the test.
struct Refused {
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const Refused& row, std::ostream* out) {
    for (const auto& arg : row.args) {
        *out << "[" << arg << "]";
    }
}

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

// FAIL records the failure and leaves the test when nothing is thrown. An exception of another
// type is not caught here, so it fails the row as well.
TEST_P(RefusedCommandLine, IsAUsageErrorNamingTheFault) {
    const Refused& row = GetParam();
    try {
        parseCommandLine(row.args);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        // Compares the whole text, so a change to the closing hint about --help fails every row at
        // once.
        EXPECT_EQ(std::string(e.what()),
                  row.message + "オプションの一覧は kestrova --help で表示されます。");
        EXPECT_STREQ(e.kind(), "UsageError");
    }
}

// The rows cover unknown options, missing and surplus operands, options that exclude each other,
// and bad values. An equals sign does not attach a value: "--list=a.ico" is unknown as a whole. A
// second action is refused even when it repeats the first, unlike a second --strict. For --sizes,
// 0 and 257 lie just outside 1 to 256, and an empty item or a space spoils the list. The "-1"
// after --png-from is taken as its value and refused for its range, not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(
        Refused{{"-o", "x.ico", "list"}, "\"-o\" というオプションはありません。"},
        Refused{{"--output=x.ico", "list"}, "\"--output=x.ico\" というオプションはありません。"},
        Refused{{"-h"}, "\"-h\" というオプションはありません。"},
        Refused{{"-"}, "\"-\" というオプションはありません。"},
        Refused{{"--list=a.ico"}, "\"--list=a.ico\" というオプションはありません。"},
        Refused{{"--strict", "--nonsense", "a.lst"},
                "\"--nonsense\" というオプションはありません。"},
        Refused{{"--strict"}, "リストファイルを指定してください。"},
        Refused{{"--relative-to-list"}, "リストファイルを指定してください。"},
        Refused{{"--list"}, "\"--list\" のあとに ICON を指定してください。"},
        Refused{{"--check", "--strict"}, "\"--check\" のあとに ICON を指定してください。"},
        Refused{{"--extract", "a.ico"}, "\"--extract\" のあとに ICON FOLDER を指定してください。"},
        Refused{{"--list", "a.ico", "b.ico"}, "\"b.ico\" は余分な引数です。"},
        Refused{{"--extract", "a.ico", "out", "more"}, "\"more\" は余分な引数です。"},
        Refused{{"--list", "--check", "a.ico"}, "\"--list\" と \"--check\" は一緒に使えません。"},
        Refused{{"--check", "--check", "a.ico"}, "\"--check\" と \"--check\" は一緒に使えません。"},
        Refused{{"--strict", "--list", "a.ico"}, "\"--strict\" は \"--list\" と一緒に使えません。"},
        Refused{{"--extract", "--strict", "a.ico", "out"},
                "\"--strict\" は \"--extract\" と一緒に使えません。"},
        Refused{{"--relative-to-list", "--check", "a.ico"},
                "\"--relative-to-list\" は \"--check\" と一緒に使えません。"},
        Refused{{"--sizes"}, "\"--sizes\" のあとに値を指定してください。"},
        Refused{{"--sizes", "16,,32", "a.lst"},
                "\"16,,32\" はサイズの一覧になっていません。1 から 256 "
                "までの数をカンマで区切って並べるか、windows と指定してください。"},
        Refused{{"--sizes", "16,257", "a.lst"},
                "\"16,257\" はサイズの一覧になっていません。1 から 256 "
                "までの数をカンマで区切って並べるか、windows と指定してください。"},
        Refused{{"--sizes", "0", "a.lst"},
                "\"0\" はサイズの一覧になっていません。1 から 256 "
                "までの数をカンマで区切って並べるか、windows と指定してください。"},
        Refused{{"--sizes", "16 ,32", "a.lst"},
                "\"16 ,32\" はサイズの一覧になっていません。1 から 256 "
                "までの数をカンマで区切って並べるか、windows と指定してください。"},
        Refused{
            {"--sizes", "16", "--png-from", "-1", "a.lst"},
            "\"-1\" は \"--png-from\" の値になりません。0 から 65535 までの数を指定してください。"},
        Refused{{"--png-from", "0", "a.lst"},
                "\"--png-from\" は \"--sizes\" と一緒に使ってください。"},
        Refused{{"--sizes", "16", "--list", "a.ico"},
                "\"--sizes\" は \"--list\" と一緒に使えません。"}));

// Files and folders whose names look like options are operands, wherever the options end.
TEST(CommandLine, AnArgumentNamingAnExistingFileIsAlwaysAnOperand) {
    const test::TempFolder folder;
    const fs::path cwd = fs::current_path();
    // The names are looked up relative to the working directory, so all three command lines must
    // be parsed before it is set back. It belongs to the whole process, and later tests in it
    // would otherwise run inside this folder.
    fs::current_path(folder.path());
    std::ofstream("--help") << "";
    std::ofstream("-o") << "";
    // A folder counts as well as a file, which the third command line below relies on.
    fs::create_directory("--strict");

    const Command help = parseCommandLine({"--help", "out.ico"});
    // No file is called --relative-to-list here, so it stays an option; -o exists and becomes the
    // first operand, which ends the options.
    const Command option = parseCommandLine({"--relative-to-list", "-o", "x.ico"});
    // The folder --strict serves as the icon operand that --check needs, so the strict option
    // stays off.
    const Command tool = parseCommandLine({"--check", "--strict"});
    fs::current_path(cwd);

    EXPECT_EQ(help.action, Action::kCompile);
    EXPECT_EQ(help.operands, (std::vector<std::string>{"--help", "out.ico"}));
    EXPECT_TRUE(option.options.relativeToList);
    EXPECT_EQ(option.operands, (std::vector<std::string>{"-o", "x.ico"}));
    EXPECT_EQ(tool.action, Action::kCheck);
    EXPECT_FALSE(tool.options.strict);
    EXPECT_EQ(tool.operands, (std::vector<std::string>{"--strict"}));
}

// A command line with the sizes and the PNG threshold it must give; the operands are the same in
// each row and are stated in the test.
struct SizesValue {
    std::vector<std::string> args;
    std::vector<int> sizes;
    int pngFrom;
};

class SizesOption : public ::testing::TestWithParam<SizesValue> {};

// The value follows the option as the next argument, whatever it is.
TEST_P(SizesOption, TakesTheNextArgumentAsItsValue) {
    const Command command = parseCommandLine(GetParam().args);
    EXPECT_EQ(command.action, Action::kCompile);
    EXPECT_EQ(command.options.sizes, GetParam().sizes);
    EXPECT_EQ(command.options.pngFrom, GetParam().pngFrom);
    EXPECT_EQ(command.operands, (std::vector<std::string>{"a.lst", "out.ico"}));
}

// Without options the sizes are empty and pngFrom is 256. A list keeps its order and its
// duplicates, as 48,1,256,48 shows, and "windows" stands for eight sizes. When an option is
// repeated the last value wins: 16 then 24 gives just 24. The --png-from option may come before
// the --sizes it depends on, and both ends of its range, 0 and 65535, are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, SizesOption,
    ::testing::Values(
        SizesValue{{"a.lst", "out.ico"}, {}, 256},
        SizesValue{
            {"--sizes", "windows", "a.lst", "out.ico"}, {16, 20, 24, 32, 40, 48, 64, 256}, 256},
        SizesValue{{"--sizes", "48,1,256,48", "a.lst", "out.ico"}, {48, 1, 256, 48}, 256},
        SizesValue{{"--png-from", "0", "--sizes", "32", "a.lst", "out.ico"}, {32}, 0},
        SizesValue{{"--sizes", "16", "--sizes", "24", "--png-from", "9", "--png-from", "65535",
                    "a.lst", "out.ico"},
                   {24},
                   65535}));

}  // namespace
}  // namespace kestrova
