// Exporting single entries: proposed names and filters, the bytes written, the stacked image,
// and what the icon's save dialog proposes afterwards.

#include <gtest/gtest.h>

#include <ostream>

#include "../support/icon_builder.h"
#include "../support/test_bitmaps.h"
#include "entries/load_images.h"
#include "fake_view.h"
#include "form/entry_export.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"

namespace kestrova::test {
namespace {

// Save_Click receives these values as its tag and picks the command by them, so they must agree
// with the numbers the form uses.
constexpr int kSaveImage = 1;
constexpr int kSaveMask = 2;
constexpr int kSaveImageMask = 4;

// Each filter string alternates a description and its pattern, separated by bars. The tests
// compare the whole string, so a changed bar, space or pattern fails as much as a changed word.
const std::string kBitmapFilter = "Bitmapファイル(*.bmp)|*.bmp|すべてのファイル (*.*)|*.*";
const std::string kPngFilter = "PNGファイル(*.png)|*.png|すべてのファイル (*.*)|*.*";

// Decoding what was written to disk makes the stacked tests judge the file itself, not a bitmap
// still in memory.
Bitmap readBmp(const std::string& path) {
    return decodeBmp(fileBytes(path));
}

// Exports the selected entry with the command of `tag`, the save dialog answering `name`.
void exportTo(FormFixture& fixture, int tag, const std::string& name) {
    // The answer has to be queued before Save_Click, which asks for the name during the call; with
    // an empty queue the dialog counts as cancelled.
    fixture.view.saveAnswers.push_back(fixture.path(name));
    fixture.form.PM1Popup();
    fixture.form.Save_Click(tag);
    // A failed assertion here leaves only this helper, and the calling test runs on. The message
    // reads errors[0] only on failure, when the vector has an element.
    ASSERT_TRUE(fixture.view.errors.empty()) << fixture.view.errors[0];
}

// `position` counts from 1, as the user reads the list, unlike the form's indexes, which count
// from 0.
struct NameCase {
    uint8_t dataType;
    size_t position;
    const char* name;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << "type " << int{c.dataType} << " at " << c.position << ": " << c.name;
}

class ProposedNameTest : public testing::TestWithParam<NameCase> {};

// Two digits are a minimum width: 9 is padded to "09", 12 stays as it is and 100 keeps all three
// digits. The request is built directly, so neither a form nor a list is needed.
TEST_P(ProposedNameTest, AtLeastTwoDigitsOfThePosition) {
    const NameCase& c = GetParam();
    const SaveRequest request = exportSaveRequest(c.dataType, c.position);
    EXPECT_EQ(request.fileName, c.name);
    const bool png = c.dataType == kPngEntry;
    EXPECT_EQ(request.defaultExt, png ? "png" : "bmp");
    EXPECT_EQ(request.filter, png ? kPngFilter : kBitmapFilter);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProposedNameTest,
                         testing::Values(NameCase{kBitmapEntry, 1, "Bitmap_01.bmp"},
                                         NameCase{kBitmapEntry, 9, "Bitmap_09.bmp"},
                                         NameCase{kBitmapEntry, 12, "Bitmap_12.bmp"},
                                         NameCase{kBitmapEntry, 100, "Bitmap_100.bmp"},
                                         NameCase{kPngEntry, 1, "PNG_01.png"},
                                         NameCase{kPngEntry, 12, "PNG_12.png"}));

TEST(ExportTest, EveryCommandProposesTheNameOfTheEntrysPosition) {
    FormFixture fixture;
    // One source file added a hundred times is enough to reach position 100, because the list
    // accepts the same path repeatedly.
    const std::string stacked =
        fixture.writeStackedBmp("s.bmp", patternBitmap(8, 8, 24), diagonalMask(8, 8, 3));
    fixture.add(std::vector<std::string>(100, stacked));
    const std::pair<int, std::string> cases[] = {
        {0, "Bitmap_01.bmp"}, {11, "Bitmap_12.bmp"}, {99, "Bitmap_100.bmp"}};
    // The proposed number is the index plus one, so index 11 must give Bitmap_12. All three
    // commands have to propose the same name, since it depends on the entry and not on the tag.
    for (const auto& [index, name] : cases) {
        fixture.clickLine(index);
        for (const int tag : {kSaveImage, kSaveMask, kSaveImageMask}) {
            fixture.form.Save_Click(tag);  // cancelled
            EXPECT_EQ(fixture.view.saveShown.back().fileName, name);
            EXPECT_EQ(fixture.view.saveShown.back().filter, kBitmapFilter);
        }
    }
    // After nine cancelled dialogs the source must still be the only file in the folder.
    EXPECT_EQ(fixture.folder.entries(), std::vector<std::string>{"s.bmp"});
}

TEST(ExportTest, ImageAndMaskFiles) {
    FormFixture fixture;
    fixture.add(
        {fixture.writeStackedBmp("s.bmp", patternBitmap(16, 16, 8), diagonalMask(16, 16, 3))});
    exportTo(fixture, kSaveImage, "image.bmp");
    exportTo(fixture, kSaveMask, "mask.bmp");
    const TDataStruct& entry = fixture.selectedEntry();
    // Comparing with a fresh serialisation of the entry's own bitmaps covers headers, palette and
    // pixels together. The mask must come out as the entry holds it, not converted to another
    // depth.
    EXPECT_EQ(fileBytes(fixture.path("image.bmp")), serialiseBmp(entry.Bitmap));
    EXPECT_EQ(fileBytes(fixture.path("mask.bmp")), serialiseBmp(entry.Mask));
}

TEST(ExportTest, PngBytesUnchanged) {
    FormFixture fixture;
    const std::string source = fixture.writePng("p.png", 20, 10);
    // The PNG is added second so that its proposed name, PNG_02, proves that the number counts all
    // entries and not just those of its type.
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(8, 8, 24)), source});
    fixture.clickLine(1);
    exportTo(fixture, kSaveImage, "out.png");
    EXPECT_EQ(fixture.view.saveShown.back().fileName, "PNG_02.png");
    EXPECT_EQ(fixture.view.saveShown.back().defaultExt, "png");
    EXPECT_EQ(fixture.view.saveShown.back().filter, kPngFilter);
    // The comparison is with the source file, so decoding and encoding the picture again would
    // fail here even if every pixel survived.
    EXPECT_EQ(fileBytes(fixture.path("out.png")), fileBytes(source));
}

// The size of the icon's image alone, without its mask. Height may differ from width, which
// decides where the stacked file is padded or cut.
struct StackCase {
    int width;
    int height;
    int bits;
};

class StackedImageTest : public testing::TestWithParam<StackCase> {};

TEST_P(StackedImageTest, ImageSquareAboveMaskSquare) {
    const auto [width, height, bits] = GetParam();
    FormFixture fixture;
    // An icon's image may be wider or higher than square; its mask has the image's size.
    const Dib dib = Dib(width, static_cast<uint16_t>(bits)).withHeight(height);
    fixture.add({fixture.writeBytes(
        "i.ico", IconBuilder().addDib(dib, static_cast<uint8_t>(width)).build())});
    // Loading must have succeeded before selectedEntry is used, because that call needs a selected
    // entry.
    ASSERT_TRUE(fixture.view.errors.empty()) << fixture.view.errors[0];
    const Bitmap& image = fixture.selectedEntry().Bitmap;
    const Bitmap& mask = fixture.selectedEntry().Mask;
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    ASSERT_EQ(mask.height(), height);
    exportTo(fixture, kSaveImageMask, "stacked.bmp");

    const Bitmap stacked = readBmp(fixture.path("stacked.bmp"));
    ASSERT_EQ(stacked.width(), width);
    // Both halves are squares with the image's width as their side, whatever its height: 48 x 32
    // gives a file of 48 x 96, and 32 x 48 gives 32 x 64.
    ASSERT_EQ(stacked.height(), 2 * width);
    EXPECT_EQ(stacked.bitCount(), bits);
    for (int32_t y = 0; y < stacked.height(); ++y) {
        const bool lower = y >= width;
        // `sy` is the row within the half. For 48 x 32, row 50 is mask row 2, while rows 40 and 88
        // both give 40, which lies below the 32 real rows and must be white. For 32 x 48, `sy`
        // ends at 31, so image rows 32 to 47 do not appear in the file.
        const int32_t sy = lower ? y - width : y;
        for (int32_t x = 0; x < width; ++x) {
            // The height test comes first so that pixelColour is not asked for a row the bitmap
            // lacks.
            const Colour expected =
                sy >= height ? kWhite
                             : (lower ? mask.pixelColour(x, sy) : image.pixelColour(x, sy));
            ASSERT_EQ(stacked.pixelColour(x, y), expected) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StackedImageTest,
                         testing::Values(StackCase{32, 32, 24}, StackCase{48, 32, 24},
                                         StackCase{32, 48, 24}, StackCase{48, 32, 16}));

TEST(ExportTest, StackedIndexedImageKeepsItsPalette) {
    FormFixture fixture;
    fixture.add(
        {fixture.writeStackedBmp("s.bmp", patternBitmap(16, 16, 4), diagonalMask(16, 16, 3))});
    exportTo(fixture, kSaveImageMask, "stacked.bmp");
    const TDataStruct& entry = fixture.selectedEntry();
    const Bitmap stacked = readBmp(fixture.path("stacked.bmp"));
    EXPECT_EQ(stacked.bitCount(), 4);
    // The palette and the stored values are compared separately: comparing colours alone would
    // also accept a reordered palette. Only the upper 16 rows, the image half, are checked here.
    EXPECT_EQ(stacked.palette(), entry.Bitmap.palette());
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(stacked.pixelValue(x, y), entry.Bitmap.pixelValue(x, y));
        }
    }
}

class StackedLoadsBackTest : public testing::TestWithParam<int> {};

TEST_P(StackedLoadsBackTest, SamePixelsAndMask) {
    const int bits = GetParam();
    FormFixture fixture;
    Bitmap mask(32, 32, bits);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // A grey ramp, one byte repeated in three channels: x = 1, y = 2 gives 10, hence
            // 0x0A0A0A. The remainder keeps the byte in range, as 31 * 8 + 31 = 279 wraps to 23.
            mask.setPixelValue(x, y, static_cast<uint32_t>((x * 8 + y) % 256) * 0x010101u);
        }
    }
    fixture.add({fixture.writeStackedBmp("s.bmp", patternBitmap(32, 32, bits), mask)});
    exportTo(fixture, kSaveImageMask, "stacked.bmp");
    // The exported file is loaded as a second entry, leaving the first in place to compare with.
    fixture.add({fixture.path("stacked.bmp")});
    ASSERT_EQ(fixture.form.entries().count(), 2u);

    const TDataStruct& original = GetData(fixture.form.entries(), 0);
    const TDataStruct& loaded = GetData(fixture.form.entries(), 1);
    // No control is touched after loading, so the alpha mode must be chosen by the loader itself.
    EXPECT_EQ(loaded.TransMode, tmAlpha);
    EXPECT_EQ(loaded.Bitmap.width(), 32);
    EXPECT_EQ(loaded.Bitmap.height(), 32);
    EXPECT_EQ(loaded.Bitmap.bitCount(), bits);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The image is held to its stored values, which at 32 bits include the fourth byte.
            // The mask is held only to its colours, so its depth is left open.
            ASSERT_EQ(loaded.Bitmap.pixelValue(x, y), original.Bitmap.pixelValue(x, y));
            ASSERT_EQ(loaded.Mask.pixelColour(x, y), original.Mask.pixelColour(x, y));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, StackedLoadsBackTest, testing::Values(24, 32));

TEST(ExportTest, TheIconDialogProposesItsOwnNameAfterAnExport) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    // The export comes first so that its bitmap name, extension and filter would show up below if
    // they carried over into the icon's dialog.
    exportTo(fixture, kSaveImage, "image.bmp");
    fixture.form.Create_BtnClick();  // cancelled
    EXPECT_EQ(fixture.view.saveShown.back().fileName, "noname.ico");
    EXPECT_EQ(fixture.view.saveShown.back().defaultExt, "ico");
    EXPECT_EQ(fixture.view.saveShown.back().filter,
              "Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*");
}

TEST(ExportTest, FailedExportLeavesNothingBehind) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    // A folder stands where the file should go: the replacing write fails at its last step.
    std::filesystem::create_directory(fixture.folder.path() / "taken.bmp");
    fixture.view.saveAnswers.push_back(fixture.path("taken.bmp"));
    fixture.form.PM1Popup();
    fixture.form.Save_Click(kSaveImage);
    ASSERT_EQ(fixture.view.errors.size(), 1u);
    EXPECT_NE(fixture.view.errors[0].find("taken.bmp"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(fixture.folder.path() / "taken.bmp"));
    // The listing would reveal a temporary file left by the failed write. The folder named
    // taken.bmp must survive too, and the list keeps its entry.
    EXPECT_EQ(fixture.folder.entries(), (std::vector<std::string>{"a.bmp", "taken.bmp"}));
    EXPECT_EQ(fixture.form.entries().count(), 1u);
    EXPECT_ENABLING_RULES(fixture);
}

}  // namespace
}  // namespace kestrova::test
