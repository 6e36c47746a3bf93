// Where the batch executable finds the window program: beside itself as in the build tree, else
// in the installed layout's helper folder, and nowhere else.

#include "programs/window_program_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "../support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
    const char* name;
    bool beside;
    bool installed;
    bool expectInstalled;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class WindowProgramPath : public ::testing::TestWithParam<Layout> {};

TEST_P(WindowProgramPath, BesideFirstThenTheHelperFolder) {
    const kestrova::test::TempFolder folder;
    const fs::path bin = folder.path() / "bin";
    const fs::path helpers = folder.path() / "libexec" / "kestrova";
    fs::create_directories(bin);
    fs::create_directories(helpers);
    if (GetParam().beside) {
        std::ofstream(bin / "kestrova_window") << "";
    }
    if (GetParam().installed) {
        std::ofstream(helpers / "kestrova_window") << "";
    }
    // A program of that name in the current folder is never taken.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    std::ofstream("kestrova_window") << "";

    const fs::path found = kestrova::findWindowProgram(bin / "kestrova");
    fs::current_path(previous);
    const fs::path expected =
        GetParam().expectInstalled ? helpers / "kestrova_window" : bin / "kestrova_window";
    EXPECT_EQ(fs::weakly_canonical(found), fs::weakly_canonical(expected)) << found;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WindowProgramPath,
    ::testing::Values(Layout{"BuildTree", true, false, false},
                      Layout{"Installed", false, true, true},
                      Layout{"BothBesideWins", true, true, false},
                      // Nothing found: the path beside, so that starting it names the program.
                      Layout{"Neither", false, false, false}),
    [](const auto& layout) { return std::string(layout.param.name); });

}  // namespace
