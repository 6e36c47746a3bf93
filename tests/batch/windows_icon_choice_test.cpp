// Windows' rule for the image drawn at a requested size, on directories made to tell its steps
// apart. The same rule is compared with user32's own under Wine in
// windows_icon_choice_windows_test.cpp.

#include "batch/windows_icon_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kestrova {
namespace {

struct ChoiceCase {
    const char* name;
    std::vector<DirectorySize> directory;
    int side;
    int displayBits;
    std::optional<size_t> expected;
};

void PrintTo(const ChoiceCase& row, std::ostream* out) {
    *out << row.name;
}

class WindowsIconChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(WindowsIconChoice, PicksAsUser32Does) {
    const ChoiceCase& row = GetParam();
    EXPECT_EQ(windowsIconChoice(row.directory, row.side, row.side, row.displayBits), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsIconChoice,
    ::testing::Values(
        ChoiceCase{"Empty", {}, 32, 32, std::nullopt},
        ChoiceCase{"ExactSize", {{16, 16, 32}, {32, 32, 32}, {48, 48, 32}}, 32, 32, 1},
        // Nearest in size, smaller or larger alike; the first of equally near ones.
        ChoiceCase{"NearestSmaller", {{16, 16, 32}, {48, 48, 32}}, 20, 32, 0},
        ChoiceCase{"NearestLarger", {{16, 16, 32}, {24, 24, 32}}, 22, 32, 1},
        ChoiceCase{"TieGoesToTheFirst", {{24, 24, 32}, {16, 16, 32}}, 20, 32, 0},
        // Among images of the chosen size, the depth nearest the display's, the first on a tie.
        ChoiceCase{
            "DeepestForATrueColourDisplay", {{16, 16, 4}, {16, 16, 32}, {16, 16, 8}}, 16, 32, 1},
        ChoiceCase{"NearestDepthBelow", {{16, 16, 4}, {16, 16, 8}}, 16, 32, 1},
        ChoiceCase{"DepthTieGoesToTheFirst", {{16, 16, 24}, {16, 16, 40}}, 16, 32, 0},
        ChoiceCase{"MonochromeDisplay", {{16, 16, 32}, {16, 16, 1}, {16, 16, 4}}, 16, 1, 1},
        ChoiceCase{"ZeroBitCountCountsAsZero", {{16, 16, 0}, {16, 16, 1}}, 16, 32, 1},
        // Both size bytes 0 mean 256; a width byte of 0 alone means a width of 0.
        ChoiceCase{"BothBytesZeroAre256", {{64, 64, 32}, {0, 0, 32}}, 256, 32, 1},
        ChoiceCase{"WidthByteZeroAloneIsZero", {{0, 255, 32}, {200, 200, 32}}, 256, 32, 1},
        // Only images that differ from the request exactly as the nearest one does compete in
        // depth: 18x26 and 26x18 are as near to 20x20 by the sum, but not by each side.
        ChoiceCase{"SameSumOtherSidesDoNotCompete", {{18, 26, 4}, {26, 18, 32}}, 20, 32, 0},
        ChoiceCase{"MirroredSidesCompete", {{16, 24, 4}, {24, 16, 32}}, 20, 32, 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kestrova
