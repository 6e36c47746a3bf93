// The batch run called in-process: the roads that depend on the save dialog's answer.

#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "imaging/error.h"

namespace fs = std::filesystem;

namespace {

class BatchRunRoads : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / "kestrova_batch_run_test";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_list = m_dir / "empty.lst";
        std::ofstream(m_list) << "\r\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    fs::path m_list;
    std::ostringstream m_err;
};

TEST_F(BatchRunRoads, CancelledDialogWritesNothingAndSucceeds) {
    int asked = 0;
    const int code = kestrova::runBatch({m_list.string()}, m_err, [&] {
        ++asked;
        return std::optional<std::string>();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(BatchRunRoads, ConfirmedDialogNameIsWritten) {
    const auto out = m_dir / "chosen.ico";
    EXPECT_EQ(kestrova::runBatch({m_list.string()}, m_err,
                                 [&] { return std::optional<std::string>(out.string()); }),
              0);
    EXPECT_EQ(fs::file_size(out), 6u);
}

TEST_F(BatchRunRoads, OutputArgumentSkipsTheDialogAndAnEmptyOneWritesNothing) {
    const auto never = [] () -> std::optional<std::string> {
        ADD_FAILURE() << "the dialog must not be shown";
        return std::nullopt;
    };
    EXPECT_EQ(kestrova::runBatch({m_list.string(), ""}, m_err, never), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(BatchRunRoads, DialogThatCannotBeShownIsAnError) {
    const int code = kestrova::runBatch({m_list.string()}, m_err, []() -> std::optional<std::string> {
        throw kestrova::Error("no display");
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(m_err.str(), "kestrova: Error: no display\n");
}

}  // namespace
