// --sizes in a batch run: the made images, how they are stored beside the listed ones, a master
// in a bitmap's transparency mode, a size that cannot be made, and the same bytes on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/disc_image.h"
#include "../support/icon_bytes.h"
#include "../support/little_endian.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "batch/batch_run.h"
#include "icon/size_plan.h"
#include "imaging/bmp_codec.h"
#include "imaging/png_encode.h"
#include "imaging/png_inflater.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr test::Rgb kOrange{255, 140, 20};
constexpr test::Rgb kTransparentBlack{0, 0, 0};

// One image of an icon as its directory and data give it.
struct IconImage {
    int side = 0;  // 0 for a PNG, whose directory bytes say nothing more
    int bitCount = 0;
    bool png = false;
    std::vector<uint8_t> data;
};

std::vector<IconImage> iconImages(const std::vector<uint8_t>& icon) {
    std::vector<IconImage> images;
    const uint16_t count = test::u16At(icon, 4);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        const uint32_t bytes = test::u32At(icon, entry + 8);
        const uint32_t offset = test::u32At(icon, entry + 12);
        IconImage image;
        image.data.assign(icon.begin() + offset, icon.begin() + offset + bytes);
        image.png = image.data.size() >= 4 && image.data[1] == 'P' && image.data[2] == 'N';
        image.bitCount = test::u16At(icon, entry + 6);
        image.side = image.png ? static_cast<int>(PngImage::validate(image.data).width())
                               : static_cast<int>(test::u32At(image.data, 4));
        images.push_back(std::move(image));
    }
    return images;
}

class SizesRun : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return m_folder.write(name, bytes);
    }
    fs::path listOf(const std::vector<std::string>& lines) const {
        const fs::path list = m_folder.path() / "sources.lst";
        std::ofstream out(list);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        return list;
    }
    // Runs the batch run and returns the icon it wrote (nothing on failure).
    std::vector<uint8_t> run(const fs::path& list, std::vector<int> sizes, int pngFrom = 256) {
        const fs::path out = m_folder.path() / "out.ico";
        fs::remove(out);
        BatchOptions options;
        options.sizes = std::move(sizes);
        options.pngFrom = pngFrom;
        m_exitCode = runBatch(
            {list.string(), out.string()}, [this](const std::string& line) { m_err += line; },
            [] { return std::optional<std::string>(); }, options);
        return fs::exists(out) ? readFile(out) : std::vector<uint8_t>();
    }

    const test::TempFolder m_folder;
    int m_exitCode = -1;
    std::string m_err;
};

const std::vector<int> kWindows(kWindowsSizes.begin(), kWindowsSizes.end());

// The 256 master and a hand-drawn 16 stay as they are; the six other sizes of the standard set
// are made, in size order, as 32-bit bitmaps whose AND bit is set exactly where alpha is below
// half.
TEST_F(SizesRun, AMasterAndAHandDrawn16GiveTheTwoAndSixMadeImages) {
    const std::vector<uint8_t> master =
        encodePng(test::discImage(256, kOrange, kTransparentBlack, true));
    Bitmap hand(16, 16, 4);
    hand.setPalette({kBlack, rgb(0, 0, 255)});
    hand.setPixelValue(5, 5, 1);
    const fs::path list = listOf({write("master.png", master).string(),
                                  "\"" + write("hand16.bmp", serialiseBmp(hand)).string() + "\""});
    const std::vector<uint8_t> plain = run(list, {});
    const std::vector<uint8_t> icon = run(list, kWindows);
    ASSERT_EQ(m_exitCode, 0) << m_err;

    const std::vector<IconImage> images = iconImages(icon);
    std::vector<int> sides;
    for (const IconImage& image : images) {
        sides.push_back(image.side);
    }
    ASSERT_EQ(sides, (std::vector<int>{256, 64, 48, 40, 32, 24, 20, 16}));
    EXPECT_EQ(images[0].data, master);
    EXPECT_EQ(images[7].data, iconImages(plain)[1].data) << "the hand-drawn 16";
    for (size_t i = 1; i < 7; ++i) {
        SCOPED_TRACE(sides[i]);
        ASSERT_FALSE(images[i].png);
        EXPECT_EQ(images[i].bitCount, 32);
        const test::ImageBlock block = test::parseImageBlock(images[i].data);
        int transparent = 0;
        for (int32_t y = 0; y < sides[i]; ++y) {
            for (int32_t x = 0; x < sides[i]; ++x) {
                const uint32_t alpha = block.xorImage.pixelValue(x, y) >> 24;
                EXPECT_EQ(block.andMask.pixelValue(x, y), alpha < 128 ? 1u : 0u)
                    << x << "," << y << " alpha " << alpha;
                transparent += alpha == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(transparent, 0);
    }
}

struct Storage {
    int pngFrom;
    std::vector<bool> png;  // of the made 64, 48, 40, 32, 24, 20, 16
};

void PrintTo(const Storage& row, std::ostream* out) {
    *out << "png_from_" << row.pngFrom;
}

class SizesStorage : public SizesRun, public ::testing::WithParamInterface<Storage> {};

TEST_P(SizesStorage, MadeImagesFromPngFromOnAreStoredAsPng) {
    const fs::path list =
        listOf({write("master.png", encodePng(test::discImage(256, kOrange, kTransparentBlack)))
                    .string()});
    const std::vector<IconImage> images = iconImages(run(list, kWindows, GetParam().pngFrom));
    ASSERT_EQ(m_exitCode, 0) << m_err;
    ASSERT_EQ(images.size(), 8u);
    std::vector<bool> png;
    for (size_t i = 1; i < images.size(); ++i) {
        png.push_back(images[i].png);
    }
    EXPECT_EQ(png, GetParam().png);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizesStorage,
    ::testing::Values(Storage{256, {false, false, false, false, false, false, false}},
                      Storage{40, {true, true, true, false, false, false, false}},
                      Storage{0, {true, true, true, true, true, true, true}}));

// A bitmap master is made smaller as the icon shows it: in tmCorner the corner pixel's colour is
// transparent.
TEST_F(SizesRun, ABitmapMasterIsMadeSmallerInItsTransparencyMode) {
    const Colour kMagenta = rgb(255, 0, 255);
    const Colour kBlue = rgb(0, 0, 255);
    Bitmap master(64, 64, 24);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const bool square = x >= 16 && x < 48 && y >= 16 && y < 48;
            const Colour colour = square ? kBlue : kMagenta;
            master.setPixelValue(x, y, blueOf(colour) | greenOf(colour) << 8 | redOf(colour) << 16);
        }
    }
    const fs::path list = listOf({write("master.bmp", serialiseBmp(master)).string() + ",0,0"});
    const std::vector<IconImage> images = iconImages(run(list, {16}));
    ASSERT_EQ(m_exitCode, 0) << m_err;
    ASSERT_EQ(images.size(), 2u);
    const test::ImageBlock made = test::parseImageBlock(images[1].data);
    EXPECT_EQ(made.xorImage.pixelValue(0, 0), 0u) << "transparent black";
    EXPECT_EQ(made.andMask.pixelValue(0, 0), 1u);
    EXPECT_EQ(made.xorImage.pixelValue(8, 8), 0xFF0000FFu) << "opaque blue";
    EXPECT_EQ(made.andMask.pixelValue(8, 8), 0u);
}

// A batch run leaves a large PNG file where it was checked; the master is read from there.
TEST_F(SizesRun, AMasterLeftInItsFileIsReadFromIt) {
    const std::vector<uint8_t> noise = test::noisePng(200);
    ASSERT_GT(noise.size(), size_t{64} << 10);
    const std::vector<IconImage> images =
        iconImages(run(listOf({write("noise.png", noise).string()}), {16}));
    ASSERT_EQ(m_exitCode, 0) << m_err;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].data, noise);
    EXPECT_EQ(images[1].side, 16);
}

TEST_F(SizesRun, ASizeAboveTheMasterFailsNamingBothAndWritesNothing) {
    const fs::path master =
        write("master.png", encodePng(test::discImage(64, kOrange, kTransparentBlack)));
    const std::vector<uint8_t> icon = run(listOf({master.string()}), {16, 128});
    EXPECT_EQ(m_exitCode, 1);
    EXPECT_TRUE(icon.empty());
    EXPECT_EQ(m_err, "kestrova: SizeError: サイズ 128x128 は、元にする画像 \"" + master.string() +
                         "\" (64x64) より大きいので作れません。\n");
}

// Every build writes the same icon from the same master, the Windows build (whose tests run this
// one under Wine) included: the resampler is integer arithmetic after weights computed with the
// basic operations alone, and the PNG encoder's settings are fixed.
TEST_F(SizesRun, TheSameMasterGivesTheSameBytesOnEverySystem) {
    const fs::path list = listOf(
        {write("master.png", encodePng(test::discImage(512, kOrange, kTransparentBlack, true)))
             .string()});
    const std::vector<uint8_t> icon = run(list, kWindows);
    ASSERT_EQ(m_exitCode, 0) << m_err;
    EXPECT_EQ(icon.size(), 63499u);
    EXPECT_EQ(crc32Update(0, icon), 0xB01C3407u);
}

}  // namespace
}  // namespace kestrova
