// --extract: file names that sort, PNG images as their bytes, bitmap images as the RGBA readers
// show, nothing overwritten and nothing written when anything fails.

#include "batch/icon_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/icon_builder.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Dib;
using test::IconBuilder;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> rgba(std::initializer_list<std::array<uint8_t, 4>> pixels) {
    std::vector<uint8_t> bytes;
    for (const auto& pixel : pixels) {
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
    return bytes;
}

class Extract : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(m_out); }

    std::string write(const std::vector<uint8_t>& icon) const {
        return utf8FromPath(m_folder.write("app.ico", icon));
    }
    RgbaImage decoded(const std::string& name) const {
        return PngImage::decodeRgba(readFile(m_out / name));
    }

    const test::TempFolder m_folder;
    const fs::path m_out = m_folder.path() / "out";
};

// A 1-bit 8 x 2 image: columns 0-3 index 1 (blue), 4-7 index 0 (red); the AND mask hides the
// bottom row. Stored rows are bottom first, each padded to 4 bytes.
Dib twoColourDib() {
    return Dib(8, 1)
        .withHeight(2)
        .withPalette({0x0000FF, 0xFF0000})
        .withXorRows({0xF0, 0, 0, 0, 0xF0, 0, 0, 0})
        .withAndRows({0xFF, 0, 0, 0, 0x00, 0, 0, 0});
}

TEST_F(Extract, PngImagesAsTheirBytesAndBitmapsAsWhatReadersShow) {
    const auto png = test::makePng(16, 16, 3);
    // 32-bit pixels: blue, green, red, alpha. The second image has no alpha at all.
    const auto withAlpha = Dib(2, 32)
                               .withXorRows({1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 0, 0, 0, 0})
                               .withAndRows({0x40, 0, 0, 0, 0x80, 0, 0, 0});
    const auto withoutAlpha = Dib(2, 32)
                                  .withXorRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1, 0})
                                  .withAndRows({0x40, 0, 0, 0, 0x80, 0, 0, 0});
    extractIcon(write(IconBuilder()
                          .addPng(png, 32, 16)
                          .addDib(twoColourDib(), 8)
                          .addDib(withAlpha, 2)
                          .addDib(withoutAlpha, 2)
                          .build()),
                utf8FromPath(m_out));

    EXPECT_EQ(namesIn(m_out),
              (std::vector<std::string>{"app_01_16x16_32bpp.png", "app_02_8x2_1bpp.png",
                                        "app_03_2x2_32bpp.png", "app_04_2x2_32bpp.png"}));
    EXPECT_EQ(readFile(m_out / "app_01_16x16_32bpp.png"), png);

    const auto red = std::array<uint8_t, 4>{255, 0, 0, 255};
    const auto blue = std::array<uint8_t, 4>{0, 0, 255, 255};
    const auto redHidden = std::array<uint8_t, 4>{255, 0, 0, 0};
    const auto blueHidden = std::array<uint8_t, 4>{0, 0, 255, 0};
    EXPECT_EQ(decoded("app_02_8x2_1bpp.png").pixels,
              rgba({blue, blue, blue, blue, red, red, red, red, blueHidden, blueHidden, blueHidden,
                    blueHidden, redHidden, redHidden, redHidden, redHidden}));
    // Top row first; the image's own alpha counts, its AND mask does not.
    EXPECT_EQ(decoded("app_03_2x2_32bpp.png").pixels,
              rgba({{9, 8, 7, 255}, {0, 0, 0, 0}, {3, 2, 1, 0}, {6, 5, 4, 128}}));
    // Without alpha the AND mask decides: the bottom row's second and the top row's first pixel
    // are hidden.
    EXPECT_EQ(decoded("app_04_2x2_32bpp.png").pixels,
              rgba({{9, 8, 7, 0}, {1, 1, 1, 255}, {3, 2, 1, 255}, {6, 5, 4, 0}}));
}

TEST_F(Extract, NamesSortInDirectoryOrder) {
    IconImageFacts image;
    image.number = 7;
    image.width = 48;
    image.height = 32;
    image.bits = 8;
    EXPECT_EQ(extractedName("app", image, 9), "app_07_48x32_8bpp.png");
    EXPECT_EQ(extractedName("app", image, 100), "app_007_48x32_8bpp.png");
    image.number = 1000;
    EXPECT_EQ(extractedName("a b", image, 1000), "a b_1000_48x32_8bpp.png");
}

// The second image's name is taken: nothing is written, not even the first image.
TEST_F(Extract, RefusesToOverwriteAndWritesNothing) {
    const std::string icon =
        write(IconBuilder().addPng(test::makePng(16, 16), 32, 16).addDib(Dib(16, 4), 16).build());
    std::ofstream(m_out / "app_02_16x16_4bpp.png") << "mine";
    try {
        extractIcon(icon, utf8FromPath(m_out));
        FAIL() << "overwrote";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("app_02_16x16_4bpp.png\" を作成できません。同じ名前の"
                                             "ファイルがすでにあるので、上書きしません。"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(namesIn(m_out), std::vector<std::string>{"app_02_16x16_4bpp.png"});
    EXPECT_EQ(readFile(m_out / "app_02_16x16_4bpp.png"),
              (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
}

TEST_F(Extract, AnImageTheReaderRefusesOrAMissingFolderWritesNothing) {
    const std::string broken = write(IconBuilder()
                                         .addPng(test::makePng(16, 16), 32, 16)
                                         .addDib(Dib(16, 4).withPlanes(2), 16)
                                         .build());
    EXPECT_THROW(extractIcon(broken, utf8FromPath(m_out)), ImageFormatError);
    EXPECT_TRUE(namesIn(m_out).empty());

    const std::string good = write(IconBuilder().addPng(test::makePng(16, 16), 32, 16).build());
    try {
        extractIcon(good, utf8FromPath(m_out / "none"));
        FAIL() << "extracted into a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "フォルダー \"" + utf8FromPath(m_out / "none") + "\" がありません。");
    }
    EXPECT_FALSE(fs::exists(m_out / "none"));
}

}  // namespace
}  // namespace kestrova
