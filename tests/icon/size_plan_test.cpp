// Which sizes are made from which image, which sizes are refused, and the order of the images.

#include "icon/size_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

std::vector<ListedImage> listOf(const std::vector<std::pair<int32_t, int32_t>>& sizes) {
    std::vector<ListedImage> images;
    for (size_t i = 0; i < sizes.size(); ++i) {
        images.push_back({sizes[i].first, sizes[i].second, "image" + std::to_string(i) + ".png"});
    }
    return images;
}

const std::vector<int> kWindows(kWindowsSizes.begin(), kWindowsSizes.end());

struct Planned {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> images;
    std::vector<int> sizes;
    std::optional<size_t> master;
    std::vector<int> missing;  // largest first
};

void PrintTo(const Planned& row, std::ostream* out) {
    *out << row.name;
}

class PlanSizes : public ::testing::TestWithParam<Planned> {};

TEST_P(PlanSizes, MakesTheMissingSizesFromTheLargestSquareImage) {
    const Planned& row = GetParam();
    const SizePlan plan = planSizes(listOf(row.images), row.sizes);
    EXPECT_EQ(plan.master, row.master);
    EXPECT_EQ(plan.missing, row.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanSizes,
    ::testing::Values(
        // A 256 master and a hand-drawn 16: the two stay, six sizes are made from the 256.
        Planned{"master_and_hand_drawn_16",
                {{256, 256}, {16, 16}},
                kWindows,
                0,
                {64, 48, 40, 32, 24, 20}},
        // The largest square image, the first of equally large ones; a wider image is no master.
        Planned{"largest_square_first_of_equals",
                {{48, 48}, {512, 256}, {128, 128}, {128, 128}},
                {16, 48},
                2,
                {16}},
        // Only an image of exactly the size counts as having it.
        Planned{"a_non_square_image_is_not_the_size",
                {{64, 64}, {32, 16}, {16, 32}},
                {32, 16},
                0,
                {32, 16}},
        Planned{"sizes_given_twice_are_made_once", {{64, 64}}, {32, 16, 32, 64}, 0, {32, 16}},
        // Nothing to make needs no master, not even a square image.
        Planned{"every_size_listed", {{16, 16}, {40, 20}, {32, 32}}, {32, 16}, std::nullopt, {}},
        Planned{"the_master_size_itself", {{48, 48}}, {48}, std::nullopt, {}}));

struct Refused {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> images;
    std::vector<int> sizes;
    std::string message;
};

void PrintTo(const Refused& row, std::ostream* out) {
    *out << row.name;
}

class RefusedSizes : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedSizes, AreASizeErrorNamingTheSize) {
    const Refused& row = GetParam();
    try {
        planSizes(listOf(row.images), row.sizes);
        FAIL() << "accepted";
    } catch (const SizeError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
        EXPECT_STREQ(e.kind(), "SizeError");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSizes,
    ::testing::Values(
        Refused{
            "above_the_master",
            {{16, 16}, {48, 48}, {300, 200}},
            {16, 64, 256},
            "サイズ 256x256 は、元にする画像 \"image1.png\" (48x48) より大きいので作れません。"},
        Refused{"no_square_image",
                {{32, 16}},
                {16},
                "サイズ 16x16 "
                "の画像を作る元の画像がありません。リストに正方形の画像を入れてください。"},
        Refused{"empty_list",
                {},
                {32, 16},
                "サイズ 32x32 "
                "の画像を作る元の画像がありません。リストに正方形の画像を入れてください。"}));

// By the size the directory states (256 for anything larger), largest first; among equal stated
// sizes the smallest real one first, so that Windows, which takes the first of equals, finds the
// image it need not scale; otherwise list order.
TEST(SizeOrder, LargestFirstWithExact256BeforeLargerAndListOrderAmongEquals) {
    const std::vector<std::pair<int32_t, int32_t>> images{
        {16, 16}, {1024, 1024}, {32, 32}, {16, 16}, {256, 256}, {48, 32}, {512, 512}, {32, 32}};
    EXPECT_EQ(sizeOrder(listOf(images)), (std::vector<size_t>{4, 6, 1, 5, 2, 7, 0, 3}));
}

}  // namespace
}  // namespace kestrova
