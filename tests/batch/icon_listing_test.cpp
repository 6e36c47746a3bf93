// --list on icons that other tools wrote and on icons whose directory disagrees with their
// images: the whole table, as a build would compare it.

#include "batch/icon_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/icon_builder.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "batch/icon_tools.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Dib;
using test::IconBuilder;
using test::IconImage;

std::string listingOf(const fs::path& icon) {
    return iconListing(readIconContents(utf8FromPath(icon)));
}

// The blank-separated fields of each line: every line of a table has as many.
std::vector<std::vector<std::string>> fieldsOf(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        lines.emplace_back(std::istream_iterator<std::string>(fields),
                           std::istream_iterator<std::string>());
    }
    return lines;
}

fs::path dataIcon(const char* name) {
    return fs::path(KESTROVA_TEST_DATA) / "icons" / name;
}

// Written by ImageMagick: two 32-bit bitmaps whose directory says what they are.
TEST(IconListing, ImageMagickIcon) {
    EXPECT_EQ(listingOf(dataIcon("imagemagick.ico")),
              "image  size   bits  format  bytes  directory  hotspot\n"
              "1      32x32  32    bitmap  4264   -          -\n"
              "2      16x16  32    bitmap  1128   -          -\n"
              "\n"
              "request  image  scaled\n"
              "16x16    2      no\n"
              "20x20    2      yes\n"
              "24x24    1      yes\n"
              "32x32    1      no\n"
              "40x40    1      yes\n"
              "48x48    1      yes\n"
              "64x64    1      yes\n"
              "96x96    1      yes\n"
              "128x128  1      yes\n"
              "256x256  1      yes\n");
}

// Pillow's PNG images, and icotool's bitmaps at every depth: at 16 pixels Windows takes the
// 4-bit image over the 1-bit one, at 32 the 32-bit one over the 24-bit one.
TEST(IconListing, PillowAndIcotoolIcons) {
    const std::string pillow = listingOf(dataIcon("pillow_png.ico"));
    EXPECT_EQ(pillow.substr(0, pillow.find("\n\n") + 1),
              "image  size   bits  format  bytes  directory  hotspot\n"
              "1      16x16  32    PNG     689    -          -\n"
              "2      32x32  32    PNG     1453   -          -\n"
              "3      48x48  32    PNG     349    -          -\n");
    EXPECT_EQ(listingOf(dataIcon("icotool_depths.ico")),
              "image  size   bits  format  bytes  directory  hotspot\n"
              "1      16x16  1     bitmap  176    -          -\n"
              "2      16x16  4     bitmap  296    -          -\n"
              "3      24x24  8     bitmap  1736   -          -\n"
              "4      32x32  24    bitmap  3240   -          -\n"
              "5      32x32  32    bitmap  4264   -          -\n"
              "\n"
              "request  image  scaled\n"
              "16x16    2      no\n"
              "20x20    3      yes\n"
              "24x24    3      no\n"
              "32x32    5      no\n"
              "40x40    5      yes\n"
              "48x48    5      yes\n"
              "64x64    5      yes\n"
              "96x96    5      yes\n"
              "128x128  5      yes\n"
              "256x256  5      yes\n");
}

// A cursor shows its hotspot, and no pick: Windows picks cursors by another rule.
TEST(IconListing, CursorShowsItsHotspot) {
    EXPECT_EQ(listingOf(dataIcon("icotool_hotspot.cur")),
              "image  size   bits  format  bytes  directory  hotspot\n"
              "1      32x32  4     bitmap  744    -          3,5\n"
              "2      24x24  32    PNG     226    -          3,5\n");
}

// The directory's bytes appear where they disagree with the image: sizes, colours, bit count.
// Windows picks by the directory, so the 16x16 image that claims to be 32x32 is drawn, scaled,
// for a 32x32 request. An image the reader did not get to shows its directory entry whole.
TEST(IconListing, DirectoryBytesThatDisagreeAndImagesNotRead) {
    const test::TempFolder folder;
    const fs::path icon =
        folder.write("a.ico", IconBuilder()
                                  .addDib(Dib(16, 4), 32)
                                  .add(IconImage(48, test::makePng(48, 48)).withBitCount(8))
                                  .addPng(test::makePng(300, 300))
                                  .addDib(Dib(24, 4).withPlanes(2), 24)
                                  .addDib(Dib(16, 8), 16)
                                  .build());
    const std::string listing = listingOf(icon);
    EXPECT_EQ(
        fieldsOf(listing.substr(0, listing.find("\n\n"))),
        (std::vector<std::vector<std::string>>{
            {"image", "size", "bits", "format", "bytes", "directory", "hotspot"},
            {"1", "16x16", "4", "bitmap", "296", "width=32,height=32,colours=0", "-"},
            {"2", "48x48", "32", "PNG", std::to_string(test::makePng(48, 48).size()), "bits=8",
             "-"},
            {"3", "300x300", "32", "PNG", std::to_string(test::makePng(300, 300).size()), "-", "-"},
            {"4", "-", "-", "unread", "488", "width=24,height=24,colours=0,bits=4", "-"},
            {"5", "-", "-", "unread", "1384", "width=16,height=16,colours=0,bits=8", "-"}}));
    EXPECT_NE(listing.find("\n32x32    1      yes\n"), std::string::npos) << listing;
}

// A file the reader refuses is listed as far as it was read, and the run fails with the
// reader's error.
TEST(IconListing, RefusedFileIsListedAndFails) {
    const test::TempFolder folder;
    const std::string icon = utf8FromPath(folder.write(
        "a.ico",
        IconBuilder().addDib(Dib(16, 4), 16).addDib(Dib(16, 4).withPlanes(0), 16).build()));
    std::string out;
    std::string err;
    EXPECT_EQ(runIconTool(
                  {Action::kList, {}, {icon}}, [&](const std::string& text) { out += text; },
                  [&](const std::string& line) { err += line; }),
              1);
    EXPECT_NE(out.find("1      16x16  4     bitmap  296"), std::string::npos) << out;
    EXPECT_NE(out.find("2      -      -     unread"), std::string::npos) << out;
    EXPECT_EQ(err, "kestrova: ImageFormatError: ファイル \"" + icon +
                       "\" を読み込めません。画像 2: ビットマップ形式が不正です: プレーン数が 1 "
                       "ではありません (0)\n");
}

}  // namespace
}  // namespace kestrova
