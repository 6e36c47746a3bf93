// The preview the form gives its view: the selected entry's image stretched over the preview
// square by the nearest pixel, a bitmap opaque and without its mask, a PNG over the panel colour
// by its own transparency.

#include <gtest/gtest.h>

#include "../support/png_builder.h"
#include "fake_view.h"

namespace kestrova::test {
namespace {

constexpr int kSide = 128;

uint32_t opaque(Colour c) {
    return 0xFF000000u | (uint32_t{redOf(c)} << 16) | (uint32_t{greenOf(c)} << 8) | blueOf(c);
}

uint32_t pixelAt(const PreviewImage& image, int x, int y) {
    return image.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                           static_cast<size_t>(x));
}

class BitmapPreviewTest : public testing::TestWithParam<int> {};

// 16 pixels to 128: every source pixel becomes an 8 x 8 block.
TEST_P(BitmapPreviewTest, StretchesTheBitmapOpaqueWithoutItsMask) {
    FormFixture fixture;
    Bitmap image = patternBitmap(16, 16, GetParam());
    if (GetParam() == 32) {
        // The fourth byte is no alpha for the preview: a clear or half-clear value draws opaque.
        for (int32_t x = 0; x < 16; ++x) {
            image.setPixelValue(x, 0, image.pixelValue(x, 0) | (x % 2 == 0 ? 0x80000000u : 0u));
        }
    }
    fixture.add({fixture.writeStackedBmp("s.bmp", image, halfMask(16, 16))});
    const PreviewImage& shown = fixture.view.preview;
    ASSERT_EQ(shown.width, kSide);
    ASSERT_EQ(shown.height, kSide);
    ASSERT_EQ(shown.pixels.size(), size_t{kSide * kSide});
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            ASSERT_EQ(pixelAt(shown, x, y), opaque(image.pixelColour(x / 8, y / 8)))
                << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapPreviewTest, testing::Values(1, 4, 8, 16, 24, 32));

TEST(PreviewTest, UnevenSizesMapCornerToCorner) {
    FormFixture fixture;
    const Bitmap image = patternBitmap(48, 30, 24);
    fixture.add({fixture.writeBmp("wide.bmp", image)});
    const PreviewImage& shown = fixture.view.preview;
    ASSERT_EQ(shown.width, kSide);
    ASSERT_EQ(shown.height, kSide);
    EXPECT_EQ(pixelAt(shown, 0, 0), opaque(image.pixelColour(0, 0)));
    EXPECT_EQ(pixelAt(shown, kSide - 1, 0), opaque(image.pixelColour(47, 0)));
    EXPECT_EQ(pixelAt(shown, 0, kSide - 1), opaque(image.pixelColour(0, 29)));
    EXPECT_EQ(pixelAt(shown, kSide - 1, kSide - 1), opaque(image.pixelColour(47, 29)));
}

TEST(PreviewTest, PngClearPartsShowThePanelColour) {
    FormFixture fixture;
    // Left half opaque (200, 40, 40), right half clear.
    fixture.add({fixture.writePng("p.png", 40, 30)});
    const PreviewImage& shown = fixture.view.preview;
    ASSERT_EQ(shown.width, kSide);
    ASSERT_EQ(shown.height, kSide);
    EXPECT_EQ(pixelAt(shown, 10, 64), opaque(rgb(200, 40, 40)));
    EXPECT_EQ(pixelAt(shown, 120, 64), opaque(FakeView::kPanelColour));
}

TEST(PreviewTest, PngHalfClearPixelsBlendWithThePanel) {
    FormFixture fixture;
    // White at alpha 0x80 and black at alpha 0x40, side by side.
    const Bytes rgba{255, 255, 255, 0x80, 0, 0, 0, 0x40};
    fixture.add({fixture.writeBytes("half.png", rgbaPng(2, 1, rgba))});
    const PreviewImage& shown = fixture.view.preview;
    ASSERT_EQ(shown.pixels.size(), size_t{kSide * kSide});
    const Colour panel = FakeView::kPanelColour;
    const auto blend = [](int value, int back, int alpha) {
        return (value * alpha + back * (255 - alpha)) / 255.0;
    };
    const struct {
        int x;
        int value;
        int alpha;
    } cases[] = {{0, 255, 0x80}, {kSide - 1, 0, 0x40}};
    for (const auto& c : cases) {
        const uint32_t pixel = pixelAt(shown, c.x, 0);
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_NEAR((pixel >> 16) & 0xFF, blend(c.value, redOf(panel), c.alpha), 1.0) << c.x;
        EXPECT_NEAR((pixel >> 8) & 0xFF, blend(c.value, greenOf(panel), c.alpha), 1.0) << c.x;
        EXPECT_NEAR(pixel & 0xFF, blend(c.value, blueOf(panel), c.alpha), 1.0) << c.x;
    }
}

// On a display of another scale the preview is made at the scaled size, pixel for pixel, also the
// one already shown when the scale changes.
TEST(PreviewTest, MadeAtTheDisplaysScale) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(1));
    ASSERT_EQ(fixture.view.preview.width, 128);
    fixture.form.setDisplayDpi(144);
    EXPECT_EQ(fixture.view.preview,
              previewImage(fixture.selectedEntry(), FakeView::kPanelColour, 192));
    fixture.form.Clear_BtnClick();
    fixture.form.setDisplayDpi(120);
    EXPECT_TRUE(fixture.view.preview.empty());
    fixture.add({fixture.writePng("a.png", 8, 8)});
    EXPECT_EQ(fixture.view.preview.width, 160);
    EXPECT_EQ(fixture.view.preview.height, 160);
}

TEST(PreviewTest, EmptyWhenNoEntryIsSelected) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(1));
    ASSERT_FALSE(fixture.view.preview.empty());
    fixture.form.Clear_BtnClick();
    EXPECT_TRUE(fixture.view.preview.empty());
}

}  // namespace
}  // namespace kestrova::test
