// The start-up every program shares: which of the program's ways to the window it takes for a
// command line, and what it reports when the way fails.

#include "programs/start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "base/error.h"
#include "os/file_io.h"

namespace kestrova::test {
namespace {

// A program whose ways to the window record that they were taken.
class RecordingProgram {
  public:
    explicit RecordingProgram(bool handsOver) {
        m_window.showMainWindow = [this] {
            taken.push_back("window");
            return 3;
        };
        if (handsOver) {
            m_window.handOverDialogRun = [this] {
                taken.push_back("hand over");
                if (handOverFails) {
                    throw Error("cannot start it");
                }
                return 4;
            };
        }
        m_window.askIconName = [this] {
            taken.push_back("ask");
            return std::optional<std::string>();
        };
        m_window.reportError = [this](const std::string& line) { reported += line; };
    }

    int run(const std::vector<std::string>& args) { return start(args, m_window); }

    std::vector<std::string> taken;
    std::string reported;
    bool handOverFails = false;

  private:
    ProgramWindow m_window;
};

struct StartCase {
    const char* name;
    bool handsOver;
    int argumentCount;  // 0: none; 1: an empty list file; 2: that and an output name
    int exitCode;
    std::vector<std::string> taken;
};

class StartTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartTest, TakesTheWayTheCommandLineNeeds) {
    const StartCase& c = GetParam();
    TempFolder folder;
    const std::vector<uint8_t> empty;
    std::vector<std::string> args;
    if (c.argumentCount >= 1) {
        args.push_back(utf8FromPath(folder.write("empty.lst", empty)));
    }
    if (c.argumentCount >= 2) {
        args.push_back(utf8FromPath(folder.path() / "out.ico"));
    }
    RecordingProgram program(c.handsOver);
    EXPECT_EQ(program.run(args), c.exitCode);
    EXPECT_EQ(program.taken, c.taken);
    EXPECT_EQ(program.reported, "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartTest,
    testing::Values(
        StartCase{"NoArgumentsShowTheWindow", false, 0, 3, {"window"}},
        StartCase{"NoArgumentsShowTheWindowWhereDialogRunsAreHandedOver", true, 0, 3, {"window"}},
        // The batch run itself asks; the empty list gives nothing to write.
        StartCase{"ListAloneAsksHere", false, 1, 0, {"ask"}},
        StartCase{"ListAloneIsHandedOver", true, 1, 4, {"hand over"}},
        StartCase{"ListAndOutputRunHere", true, 2, 0, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HandOverTest, AFailureIsReportedAsTheBatchRunsErrorsAre) {
    TempFolder folder;
    RecordingProgram program(true);
    program.handOverFails = true;
    const std::vector<uint8_t> empty;
    EXPECT_EQ(program.run({utf8FromPath(folder.write("a.lst", empty))}), 1);
    EXPECT_EQ(program.reported, "kestrova: Error: cannot start it\n");
}

}  // namespace
}  // namespace kestrova::test
