#include "imaging/colour.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Colour, ResolvesPlainAndSystemColours) {
    const struct {
        Colour value;
        Colour expected;
    } cases[] = {
        {0x00123456, 0x123456},
        {0x7F123456, 0x123456},        // top bit clear: a plain colour, upper byte dropped
        {systemColour(15), 0xC0C0C0},  // COLOR_BTNFACE
        {systemColour(5), kWhite},     // COLOR_WINDOW
        {systemColour(1), kTeal},      // COLOR_BACKGROUND
        {systemColour(24), 0xE1FFFF},  // COLOR_INFOBK
        {systemColour(30), 0xC0C0C0},  // COLOR_MENUBAR, the last known index
        {systemColour(31), kBlack},    // unknown index
        {systemColour(255), kBlack},   // unknown index
        {0x80000005, kWhite},          // any value with the top bit set names a system colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveColour(c.value), c.expected) << std::hex << c.value;
    }
}

}  // namespace
}  // namespace kestrova
