// The window's layout at each display scale: every length multiplied by the scale and rounded as
// Windows rounds (MulDiv), the value labels' places for texts wider than they are.

#include <gtest/gtest.h>

#include <ostream>

#include "form/window_layout.h"

namespace kestrova::test {
namespace {

struct MulDivCase {
    int length;
    int dpi;
    int scaled;
};

void PrintTo(const MulDivCase& c, std::ostream* out) {
    *out << c.length << " at " << c.dpi;
}

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

// Halves go away from zero: 1.5 is 2, 7.5 is 8, 2.5 is 3, -2.5 is -3.
TEST_P(MulDivTest, RoundsToTheNearestPixelHalvesAwayFromZero) {
    EXPECT_EQ(mulDiv(GetParam().length, GetParam().dpi, kDesignedDpi), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivTest,
                         testing::Values(MulDivCase{1, 144, 2}, MulDivCase{5, 144, 8},
                                         MulDivCase{2, 120, 3}, MulDivCase{3, 120, 4},
                                         MulDivCase{321, 120, 401}, MulDivCase{0, 192, 0},
                                         MulDivCase{-2, 120, -3}, MulDivCase{523, 96, 523}));

struct ScaleCase {
    int dpi;
    int clientWidth, clientHeight;
    int font, listItem, dragThreshold, dragScrollZone, preview;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.dpi << " dpi";
}

class ScaledLayoutTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledLayoutTest, EveryLengthIsTheDesignedOneMultipliedByTheScale) {
    const ScaleCase& c = GetParam();
    const WindowLayout layout = scaled(designedLayout(), c.dpi);
    EXPECT_EQ(layout.dpi, c.dpi);
    EXPECT_EQ(layout.clientWidth, c.clientWidth);
    EXPECT_EQ(layout.clientHeight, c.clientHeight);
    EXPECT_EQ(layout.fontPixelHeight, c.font);
    EXPECT_EQ(layout.listItemHeight, c.listItem);
    EXPECT_EQ(layout.dragThreshold, c.dragThreshold);
    EXPECT_EQ(layout.dragScrollZone, c.dragScrollZone);
    EXPECT_EQ(layout.previewSize, c.preview);
    // Each control's place, field by field, in the designed order; names, captions and Tags stay.
    const auto designed = windowLayout();
    ASSERT_EQ(layout.controls.size(), designed.size());
    for (size_t i = 0; i < designed.size(); ++i) {
        const ControlLayout& was = designed[i];
        const ControlLayout& is = layout.controls[i];
        EXPECT_EQ(is.id, was.id);
        EXPECT_STREQ(is.caption, was.caption);
        EXPECT_EQ(is.tag, was.tag);
        EXPECT_EQ(is.parent, was.parent);
        EXPECT_EQ(is.place.left, mulDiv(was.place.left, c.dpi, 96)) << was.name;
        EXPECT_EQ(is.place.top, mulDiv(was.place.top, c.dpi, 96)) << was.name;
        EXPECT_EQ(is.place.width, mulDiv(was.place.width, c.dpi, 96)) << was.name;
        EXPECT_EQ(is.place.height, mulDiv(was.place.height, c.dpi, 96)) << was.name;
    }
    // A place in the window adds the scaled places of the parents: Image1 in Panel1 in GB01.
    const Rect image = layout.windowPlace(kImage1);
    EXPECT_EQ(image.left, mulDiv(232, c.dpi, 96) + mulDiv(8, c.dpi, 96) + mulDiv(1, c.dpi, 96));
    EXPECT_EQ(image.width, c.preview);
    // Scaling a scaled layout scales from its own scale.
    EXPECT_EQ(scaled(layout, 96).clientWidth, 523);
}

// 100 %, 125 %, 150 %, 200 %.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledLayoutTest,
                         testing::Values(ScaleCase{96, 523, 321, 12, 12, 5, 4, 128},
                                         ScaleCase{120, 654, 401, 15, 15, 6, 5, 160},
                                         ScaleCase{144, 785, 482, 18, 18, 8, 6, 192},
                                         ScaleCase{192, 1046, 642, 24, 24, 10, 8, 256}));

TEST(ScaledLayoutTest, ALabelAsWideAsItsCaptionStaysSo) {
    const WindowLayout layout = scaled(designedLayout(), 144);
    EXPECT_EQ(layout.control(kLabel1).place.width, 0);
    EXPECT_EQ(layout.control(kLabel1).place.top, 30);
}

TEST(ValueLabelTest, GrowsToTheLeftForAWiderText) {
    const Rect place{96, 20, 30, 12};
    EXPECT_EQ(fittedToText(place, 0), place);
    EXPECT_EQ(fittedToText(place, 30), place);
    EXPECT_EQ(fittedToText(place, 32), (Rect{94, 20, 32, 12}));
    EXPECT_EQ(fittedToText(place, 45), (Rect{81, 20, 45, 12}));
}

}  // namespace
}  // namespace kestrova::test
