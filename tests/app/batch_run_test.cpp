// The batch run called in-process: the roads that depend on the save dialog's answer.

#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/temp_folder.h"
#include "imaging/error.h"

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

}  // namespace
