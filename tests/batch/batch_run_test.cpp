// The batch run called in-process: the roads that depend on the save dialog's answer.

#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"

namespace fs = std::filesystem;

namespace {

class BatchRunRoads : public ::testing::Test {
  protected:
    void SetUp() override {
        m_list = m_dir / "empty.lst";
        std::ofstream(m_list) << "\r\n";
    }

    // A folder of each test's own: CTest runs tests in parallel.
    const kestrova::test::TempFolder m_folder;
    const fs::path m_dir = m_folder.path();
    fs::path m_list;
    std::string m_err;
    const kestrova::ReportError m_report = [this](const std::string& line) { m_err += line; };
};

TEST_F(BatchRunRoads, CancelledDialogWritesNothingAndSucceeds) {
    int asked = 0;
    const int code = kestrova::runBatch({m_list.string()}, m_report, [&] {
        ++asked;
        return std::optional<std::string>();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(BatchRunRoads, ConfirmedDialogNameIsWritten) {
    const auto out = m_dir / "chosen.ico";
    EXPECT_EQ(kestrova::runBatch({m_list.string()}, m_report,
                                 [&] { return std::optional<std::string>(out.string()); }),
              0);
    EXPECT_EQ(fs::file_size(out), 6u);
}

TEST_F(BatchRunRoads, OutputArgumentSkipsTheDialogAndAnEmptyOneWritesNothing) {
    const auto never = []() -> std::optional<std::string> {
        ADD_FAILURE() << "the dialog must not be shown";
        return std::nullopt;
    };
    EXPECT_EQ(kestrova::runBatch({m_list.string(), ""}, m_report, never), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(BatchRunRoads, DialogThatCannotBeShownIsAnError) {
    const int code = kestrova::runBatch(
        {m_list.string()}, m_report,
        []() -> std::optional<std::string> { throw kestrova::Error("no display"); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(m_err, "kestrova: Error: no display\n");
}

// A PNG file that fails its check fails the run, names the file, and leaves the target as it was,
// whether the file is held in memory or left in place for its size.
TEST_F(BatchRunRoads, APngFileFailingItsCheckLeavesTheTargetAsItWas) {
    const auto large = m_folder.write("large.png", kestrova::test::noisePng(520));
    auto damaged = kestrova::test::noisePng(64);
    damaged[damaged.size() / 2] ^= 1;
    const auto broken = m_folder.write("broken.png", damaged);
    const auto list = m_dir / "pngs.lst";
    std::ofstream(list) << '"' << large.string() << "\"\r\n\"" << broken.string() << "\"\r\n";
    const auto out = m_dir / "out.ico";
    std::ofstream(out) << "old";

    const auto never = []() -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(kestrova::runBatch({list.string(), out.string()}, m_report, never), 1);
    EXPECT_NE(m_err.find("\"" + broken.string() + "\""), std::string::npos) << m_err;
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 5);
}

// The icon must not replace what it is made from: the list file or a source, under any name for
// the same file, given as the argument or chosen in the dialog. The run fails before anything is
// read or written.
TEST_F(BatchRunRoads, TheOutputIsNeverTheListOrASource) {
    const auto source = m_folder.write("a.png", kestrova::test::noisePng(8));
    const auto list = m_dir / "a.lst";
    std::ofstream(list) << '"' << source.string() << "\"\r\n";
    const auto otherName = m_dir / "hard-link.png";
    fs::create_hard_link(source, otherName);
    const auto sourceBytes = fs::file_size(source);
    const auto listBytes = fs::file_size(list);

    for (const fs::path& output : {list, source, otherName}) {
        SCOPED_TRACE(output.string());
        for (const bool chosen : {false, true}) {
            m_err.clear();
            const auto answer = [&] { return std::optional<std::string>(output.string()); };
            const std::vector<std::string> args =
                chosen ? std::vector<std::string>{list.string()}
                       : std::vector<std::string>{list.string(), output.string()};
            EXPECT_EQ(kestrova::runBatch(args, m_report, answer), 1);
            EXPECT_NE(
                m_err.find("を作成できません。読み込むファイルと同じファイルには書き込めません"),
                std::string::npos)
                << m_err;
        }
    }
    EXPECT_EQ(fs::file_size(source), sourceBytes);
    EXPECT_EQ(fs::file_size(list), listBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 4);
}

}  // namespace
