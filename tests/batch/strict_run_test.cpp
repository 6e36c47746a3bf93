// The batch run with --strict and --relative-to-list, called in-process: what a strict run
// refuses, with the list file and the line named and the old icon kept, and where relative paths
// are taken from. Without options the same lists still compile quietly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/bmp_builder.h"
#include "../support/icon_builder.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "batch/batch_run.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OptionsRun : public ::testing::Test {
  protected:
    void SetUp() override {
        m_png = m_folder.write("a.png", test::makePng(16, 16));
        m_list = m_dir / "a.lst";
        m_out = m_dir / "out.ico";
        std::ofstream(m_out) << "old icon";
    }

    void writeList(const std::vector<std::string>& lines) const {
        std::ofstream out(m_list, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\r\n";
        }
    }

    int run(const BatchOptions& options, const fs::path& list) {
        m_err.clear();
        const auto never = []() -> std::optional<std::string> {
            ADD_FAILURE() << "the dialog must not be shown";
            return std::nullopt;
        };
        return runBatch(
            {list.string(), m_out.string()}, [this](const std::string& line) { m_err += line; },
            never, options);
    }

    std::string quoted(const fs::path& path) const { return "\"" + path.string() + "\""; }

    const test::TempFolder m_folder;
    const fs::path m_dir = m_folder.path();
    fs::path m_png;
    fs::path m_list;
    fs::path m_out;
    std::string m_err;
};

struct StrictCase {
    const char* name;
    // The list's lines; "PNG" stands for a good source, "DIR" for the test's folder.
    std::vector<std::string> lines;
    std::string error;  // after "kestrova: ListFileError: リストファイル "…a.lst""
};

void PrintTo(const StrictCase& row, std::ostream* out) {
    *out << row.name;
}

class StrictRun : public OptionsRun, public ::testing::WithParamInterface<StrictCase> {
  protected:
    std::string withPaths(std::string text) const {
        for (const auto& [token, path] : {std::pair{"PNG", m_png}, std::pair{"DIR", m_dir}}) {
            if (const size_t at = text.find(token); at != std::string::npos) {
                text.replace(at, 3, path.string());
            }
        }
        return text;
    }
};

// Each fault fails a strict run before anything is written, while a run without options passes
// over it and writes the icon of what it could load.
TEST_P(StrictRun, FailsNamingTheListAndLineAndKeepsTheOldIcon) {
    const StrictCase& row = GetParam();
    std::vector<std::string> lines;
    for (const std::string& line : row.lines) {
        lines.push_back(withPaths(line));
    }
    writeList(lines);
    m_folder.write("logo.pgn", test::makePng(4, 4));

    EXPECT_EQ(run({.strict = true}, m_list), 1);
    EXPECT_EQ(m_err, "kestrova: ListFileError: リストファイル \"" + m_list.string() + "\"" +
                         withPaths(row.error) + "\n");
    EXPECT_EQ(readText(m_out), "old icon");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 4);

    EXPECT_EQ(run({}, m_list), 0) << m_err;
    EXPECT_NE(readText(m_out), "old icon");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrictRun,
    ::testing::Values(
        StrictCase{"MissingFile",
                   {"\"PNG\"", "", "missing.png, 2"},
                   " の 3 行目のファイル \"missing.png\" がありません。"},
        StrictCase{"Folder", {"\"DIR\""}, " の 1 行目の \"DIR\" はフォルダーです。"},
        StrictCase{
            "OtherExtension",
            {"\"PNG\"", "\"DIR/logo.pgn\""},
            " の 2 行目のファイル \"DIR/logo.pgn\" は、読み込める種類 (.bmp、.png、.ico、.cur) "
            "ではありません。"},
        StrictCase{"EmptyFieldZero", {", 4"}, " の 1 行目のファイル \"\" がありません。"},
        StrictCase{"OnlyEmptyLines", {"", "  ", ""}, " から読み込めた画像がありません。"}),
    [](const ::testing::TestParamInfo<StrictCase>& row) { return std::string(row.param.name); });

TEST_F(OptionsRun, StrictRunFailsForAMissingListOrAFolder) {
    EXPECT_EQ(run({.strict = true}, m_dir / "none.lst"), 1);
    EXPECT_EQ(m_err, "kestrova: ListFileError: リストファイル \"" + (m_dir / "none.lst").string() +
                         "\" がありません。\n");
    EXPECT_EQ(run({.strict = true}, m_dir), 1);
    EXPECT_EQ(m_err, "kestrova: ListFileError: リストファイル \"" + m_dir.string() +
                         "\" はファイルではありません。\n");
    EXPECT_EQ(readText(m_out), "old icon");

    EXPECT_EQ(run({}, m_dir / "none.lst"), 0);
    EXPECT_EQ(m_err, "");
}

// An icon file without images names an existing file of a loadable kind, yet yields nothing.
TEST_F(OptionsRun, StrictRunFailsWhenTheSourcesYieldNoImage) {
    const fs::path empty = m_folder.write("empty.ico", test::IconBuilder().build());
    writeList({"", quoted(empty)});
    EXPECT_EQ(run({.strict = true}, m_list), 1);
    EXPECT_EQ(m_err, "kestrova: ListFileError: リストファイル \"" + m_list.string() +
                         "\" から読み込めた画像がありません。\n");
    EXPECT_EQ(readText(m_out), "old icon");
}

TEST_F(OptionsRun, StrictRunOfGoodLinesWritesTheSameIconAsAnOrdinaryRun) {
    writeList({"", quoted(m_png), ""});
    ASSERT_EQ(run({}, m_list), 0) << m_err;
    const std::string ordinary = readText(m_out);
    ASSERT_EQ(run({.strict = true}, m_list), 0) << m_err;
    EXPECT_EQ(readText(m_out), ordinary);
}

// A list in a folder of its own, naming its sources relatively (with the fields of a bitmap
// line, a quoted name with a comma and a path going up), compiles from any current folder to the
// icon that absolute paths give; without the option it finds nothing from here.
TEST_F(OptionsRun, RelativeToListTakesPathsFromTheListFolder) {
    const fs::path sub = m_dir / "sub";
    fs::create_directories(sub / "deeper");
    BmpBuilder bmp;
    bmp.width = 2;
    bmp.height = 2;
    bmp.pixels.assign(16, 0x40);
    m_folder.write("sub/b, c.bmp", bmp.build());
    m_folder.write("up.png", test::makePng(8, 8));
    const std::vector<std::string> relative{"\"b, c.bmp\", 1, $404040", "",
                                            "\"deeper/../../up.png\""};
    const std::vector<std::string> absolute{"\"" + (sub / "b, c.bmp").string() + "\", 1, $404040",
                                            "", quoted(m_dir / "up.png")};
    writeList(absolute);
    ASSERT_EQ(run({}, m_list), 0) << m_err;
    const std::string expected = readText(m_out);

    const fs::path list = sub / "rel.lst";
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& line : relative) {
            out << line << "\n";
        }
    }
    ASSERT_EQ(run({.strict = true, .relativeToList = true}, list), 0) << m_err;
    EXPECT_EQ(readText(m_out), expected);

    ASSERT_EQ(run({}, list), 0) << m_err;
    EXPECT_EQ(readText(m_out).size(), 6u);
    EXPECT_EQ(run({.strict = true}, list), 1);
    EXPECT_NE(m_err.find("の 1 行目のファイル \"b, c.bmp\" がありません。"), std::string::npos)
        << m_err;
}

}  // namespace
}  // namespace kestrova
