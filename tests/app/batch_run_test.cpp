// The batch run called in-process: the roads that depend on the save dialog's answer.

#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../imaging/png_builder.h"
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

// With enough PNG data the batch run writes the icon while the PNG files are still being
// checked; a file that fails its check must still fail the run, name the file, and leave the
// target as it was.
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

}  // namespace
