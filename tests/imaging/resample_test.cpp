// Resizing for made icon sizes: no fringe where an image meets transparency, and a plain area
// keeps its exact colour, at the ratios the standard sizes give.

#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/disc_image.h"

namespace kestrova {
namespace {

struct Fringe {
    const char* name;
    test::Rgb disc;
    test::Rgb transparent;  // the colour of the pixels around the disc
};

void PrintTo(const Fringe& row, std::ostream* out) {
    *out << row.name;
}

class ResampleFringe : public ::testing::TestWithParam<Fringe> {};

// A disc's edge pixels have the disc's colour and the alpha of their coverage. Every pixel a
// resize makes must look the same at its own coverage: the disc's colour, not a mix with the
// colour that the transparent pixels happen to carry (a dark fringe on transparent black, a
// light one on transparent white).
TEST_P(ResampleFringe, EveryPixelHasTheDiscsColourAtItsCoverage) {
    const Fringe& row = GetParam();
    const RgbaImage master = test::discImage(256, row.disc, row.transparent);
    for (const uint32_t side : {16u, 20u, 24u, 32u, 40u, 48u, 64u, 100u}) {
        SCOPED_TRACE(std::to_string(side));
        const RgbaImage made = resampleRgba(master, side, side);
        ASSERT_EQ(made.pixels.size(), size_t{side} * side * 4);
        int partial = 0;
        for (size_t i = 0; i < made.pixels.size(); i += 4) {
            const uint8_t* p = &made.pixels[i];
            if (p[3] == 0) {
                EXPECT_EQ((std::vector<uint8_t>{p, p + 4}), (std::vector<uint8_t>{0, 0, 0, 0}));
                continue;
            }
            partial += p[3] < 255 ? 1 : 0;
            ASSERT_EQ((std::vector<uint8_t>{p, p + 3}),
                      (std::vector<uint8_t>{row.disc.red, row.disc.green, row.disc.blue}))
                << "pixel " << i / 4 << " alpha " << int{p[3]};
        }
        EXPECT_GT(partial, 0) << "the made disc has an anti-aliased edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ResampleFringe,
                         ::testing::Values(Fringe{"white_on_black", {255, 255, 255}, {0, 0, 0}},
                                           Fringe{"black_on_white", {0, 0, 0}, {255, 255, 255}},
                                           Fringe{"white_on_red", {255, 255, 255}, {255, 0, 0}}));

// The weights of every result pixel add up to exactly one, so that an opaque area of one colour
// comes out as that colour, also where the filter reaches past the image's edges.
TEST(Resample, APlainOpaqueImageKeepsItsColourAtEverySize) {
    const std::vector<uint8_t> colour{37, 200, 91, 255};
    RgbaImage plain{300, 120, {}};
    for (size_t i = 0; i < size_t{plain.width} * plain.height; ++i) {
        plain.pixels.insert(plain.pixels.end(), colour.begin(), colour.end());
    }
    for (const auto& [width, height] : {std::pair{1u, 1u}, {16u, 16u}, {7u, 101u}, {299u, 3u}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const RgbaImage made = resampleRgba(plain, width, height);
        for (size_t i = 0; i < made.pixels.size(); i += 4) {
            ASSERT_EQ(
                (std::vector<uint8_t>(made.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                                      made.pixels.begin() + static_cast<std::ptrdiff_t>(i + 4))),
                colour)
                << "pixel " << i / 4;
        }
    }
}

}  // namespace
}  // namespace kestrova
