// --check: each questionable kind of image gives its finding, at its image, and only that; an
// icon that has every essential size gives none; what the reader refuses is an error; warnings
// fail only a strict check.

#include "batch/icon_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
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

std::vector<Finding> findingsOf(const test::TempFolder& folder, const std::vector<uint8_t>& icon,
                                const char* name = "a.ico") {
    return checkIcon(readIconContents(utf8FromPath(folder.write(name, icon))));
}

// The findings of images, without those of the whole file (such as missing sizes).
std::vector<Finding> imageFindings(const std::vector<Finding>& findings) {
    std::vector<Finding> result;
    for (const Finding& finding : findings) {
        if (finding.image) {
            result.push_back(finding);
        }
    }
    return result;
}

Finding warning(int image, std::string text) {
    return {image, Severity::kWarning, std::move(text)};
}

// 32-bit rows of one colour whose alpha is `alpha`, with the rows listed in `alphaZeroRows`
// (counted as stored, bottom row first) at alpha 0.
std::vector<uint8_t> rows32(int32_t side, uint8_t alpha, std::vector<int32_t> alphaZeroRows = {}) {
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < side; ++y) {
        const bool zero = std::ranges::find(alphaZeroRows, y) != alphaZeroRows.end();
        for (int32_t x = 0; x < side; ++x) {
            rows.insert(rows.end(), {10, 20, 30, zero ? uint8_t{0} : alpha});
        }
    }
    return rows;
}

// AND rows of a `side`-pixel-wide image (side a multiple of 8 up to 32) with the first `setRows`
// rows as stored all set.
std::vector<uint8_t> andRows(int32_t side, int32_t setRows) {
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t i = 0; i < 4; ++i) {
            rows.push_back(y < setRows && i < side / 8 ? 0xFF : 0x00);
        }
    }
    return rows;
}

std::vector<uint8_t> greyPng(uint32_t side) {
    return test::pngOfScanlines(
        test::ihdrData(side, side, 8, 0),
        test::unfilteredScanlines(std::vector<uint8_t>(side * side, 0x80), side));
}

struct CheckCase {
    const char* name;
    std::function<IconBuilder()> icon;
    std::vector<Finding> expected;  // of images only
};

void PrintTo(const CheckCase& row, std::ostream* out) {
    *out << row.name;
}

class ImageCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ImageCheck, FindsWhatIsQuestionableAtItsImage) {
    const test::TempFolder folder;
    EXPECT_EQ(imageFindings(findingsOf(folder, GetParam().icon().build())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageCheck,
    ::testing::Values(
        CheckCase{"GoodImages",
                  [] {
                      return IconBuilder()
                          .addDib(Dib(16, 4), 16)
                          .addDib(Dib(24, 8), 24)
                          .addPng(test::makePng(32, 32), 32, 32);
                  },
                  {}},
        CheckCase{
            "LargerThan256",
            [] { return IconBuilder().addPng(test::makePng(300, 300)); },
            {warning(
                1,
                "画像 (300x300) が 256 画素より大きく、ディレクトリにはその大きさを書けません")}},
        CheckCase{"NotSquare",
                  [] {
                      IconImage image(48, test::makePng(48, 32));
                      image.height = 32;
                      return IconBuilder().add(image);
                  },
                  {warning(1, "画像 (48x32) が正方形ではありません")}},
        CheckCase{"GreyPngDeclaredAs32Bits",
                  [] { return IconBuilder().addPng(greyPng(16), 32, 16); },
                  {warning(1, "ディレクトリのビット数 32 が画像のビット数 8 と違います")}},
        CheckCase{"BitmapDeclaredAtAnotherDepth",
                  [] {
                      Dib dib(16, 8);
                      return IconBuilder().add(
                          IconImage(16, dib.complete().bytes()).withBitCount(32));
                  },
                  {warning(1, "ディレクトリのビット数 32 が画像のビット数 8 と違います")}},
        // Each later image is named with the first it repeats, a PNG image as a bitmap.
        CheckCase{"DuplicateSizeAndDepth",
                  [] {
                      return IconBuilder()
                          .addPng(test::makePng(16, 16), 32, 16)
                          .addPng(test::makePng(16, 16, 9), 32, 16)
                          .addDib(
                              Dib(16, 32).withXorRows(rows32(16, 255)).withAndRows(andRows(16, 0)),
                              16)
                          .addDib(Dib(16, 4), 16);
                  },
                  {warning(2, "画像 1 と大きさもビット数も同じです (16x16、32 ビット)"),
                   warning(3, "画像 1 と大きさもビット数も同じです (16x16、32 ビット)")}},
        CheckCase{"DirectorySizeDisagrees",
                  [] { return IconBuilder().addDib(Dib(16, 4), 32); },
                  {warning(1,
                           "ディレクトリの幅と高さ (32, 32) が画像の大きさ 16x16 と違います。"
                           "Windows はディレクトリで画像を選びます")}},
        // An odd height is no XOR and AND height: the reader takes the image as square.
        CheckCase{"InfoHeaderHeightNotTwiceTheImage",
                  [] { return IconBuilder().addDib(Dib(16, 4).withHeightField(17), 16); },
                  {warning(1, "情報ヘッダーの高さ 17 が画像の高さ 16 の 2 倍ではありません")}},
        // What GDI and many tools write: every fourth byte 0, transparency in the AND mask.
        CheckCase{"AlphaAllZeroUnderAMask",
                  [] {
                      return IconBuilder().addDib(
                          Dib(16, 32).withXorRows(rows32(16, 0)).withAndRows(andRows(16, 8)), 16);
                  },
                  {warning(1,
                           "32 ビット画像のアルファがすべて 0 です。AND マスクでは 128 画素が見え"
                           "ますが、アルファを使う読み手には何も見えません")}},
        // Row 0 is transparent in both; row 1 is opaque by its alpha but hidden by the mask.
        CheckCase{"AlphaAgainstMask",
                  [] {
                      return IconBuilder().addDib(
                          Dib(16, 32).withXorRows(rows32(16, 255, {0})).withAndRows(andRows(16, 2)),
                          16);
                  },
                  {warning(1, "32 ビット画像のアルファと AND マスクが 16 画素で食い違っています")}},
        // A mask that hides nothing leaves transparency to the alpha, as Pillow writes it.
        CheckCase{"AlphaWithAMaskThatHidesNothing",
                  [] {
                      return IconBuilder()
                          .addDib(Dib(16, 32)
                                      .withXorRows(rows32(16, 255, {0, 5}))
                                      .withAndRows(andRows(16, 0)),
                                  16)
                          .addDib(Dib(32, 32).withXorRows(rows32(32, 255, {3})).withoutAndRows(),
                                  32);
                  },
                  {}},
        // A cursor's planes and bit count are its hotspot.
        CheckCase{"CursorHotspot",
                  [] {
                      return IconBuilder().type(2).add(
                          IconImage(16, Dib(16, 4).complete().bytes()).withHotspot(3, 5));
                  },
                  {}}),
    [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST(IconCheck, AnIconWithEveryEssentialSizeHasNoFinding) {
    const test::TempFolder folder;
    IconBuilder icon;
    for (const int side : kEssentialIconSizes) {
        icon.addPng(test::makePng(side, side), 32, side == 256 ? 0 : static_cast<uint8_t>(side));
    }
    EXPECT_EQ(findingsOf(folder, icon.build()), std::vector<Finding>{});
}

// Each missing size is named with the image Windows scales in its place.
TEST(IconCheck, MissingEssentialSizesNameTheImageWindowsScales) {
    const test::TempFolder folder;
    const auto icon = IconBuilder()
                          .addPng(test::makePng(16, 16), 32, 16)
                          .addPng(test::makePng(32, 32), 32, 32)
                          .addPng(test::makePng(64, 64), 32, 64)
                          .build();
    const std::vector<Finding> expected{
        {std::nullopt, Severity::kWarning,
         "24x24 の画像がありません。Windows は画像 1 (16x16) を拡大して使います"},
        {std::nullopt, Severity::kWarning,
         "48x48 の画像がありません。Windows は画像 2 (32x32) を拡大して使います"},
        {std::nullopt, Severity::kWarning,
         "256x256 の画像がありません。Windows は画像 3 (64x64) を拡大して使います"}};
    EXPECT_EQ(findingsOf(folder, icon), expected);

    // Cursors are drawn at other sizes.
    EXPECT_EQ(findingsOf(folder, IconBuilder().type(2).addPng(test::makePng(16, 16), 0, 16).build(),
                         "a.cur"),
              std::vector<Finding>{});
}

TEST(IconCheck, HeaderThatIsNeitherIconNorCursorAndIconWithoutImages) {
    const test::TempFolder folder;
    EXPECT_EQ(
        findingsOf(folder, IconBuilder().type(0).build()),
        (std::vector<Finding>{
            {std::nullopt, Severity::kWarning,
             "ヘッダーの予約フィールド 0 と種類 0 が、アイコン (0 と 1) ともカーソル (0 と 2) "
             "とも違います"},
            {std::nullopt, Severity::kWarning, "画像がありません"}}));
}

// The reader's refusal is an error, at the image it stopped at or for the whole file; the images
// before it are checked as usual.
TEST(IconCheck, WhatTheReaderRefusesIsAnError) {
    const test::TempFolder folder;
    const auto badImage =
        IconBuilder().addDib(Dib(16, 4), 32).addDib(Dib(16, 4).withPlanes(2), 16).build();
    const std::string path = utf8FromPath(folder.path() / "a.ico");
    EXPECT_EQ(imageFindings(findingsOf(folder, badImage)),
              (std::vector<Finding>{
                  warning(1,
                          "ディレクトリの幅と高さ (32, 32) が画像の大きさ 16x16 と違います。"
                          "Windows はディレクトリで画像を選びます"),
                  {2, Severity::kError,
                   "ファイル \"" + path +
                       "\" を読み込めません。画像 2: ビットマップ形式が不正です: プレーン数が 1 "
                       "ではありません (2)"}}));

    // 40 entries of 16 bytes cannot be in a file of 318 bytes.
    const auto tooManyImages = IconBuilder().count(40).addDib(Dib(16, 4), 16).build();
    const std::vector<Finding> findings = findingsOf(folder, tooManyImages);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].image, std::nullopt);
    EXPECT_EQ(findings[0].severity, Severity::kError);
    EXPECT_NE(findings[0].text.find("ディレクトリに 40 個の画像があるとされていますが"),
              std::string::npos)
        << findings[0].text;
}

// Warnings print as such and pass; with --strict they print as errors and fail, as errors do.
TEST(IconCheck, ExitCodesAndLevelsWithAndWithoutStrict) {
    const test::TempFolder folder;
    const std::string warned =
        utf8FromPath(folder.write("warned.ico", IconBuilder().addDib(Dib(16, 4), 16).build()));
    const std::string broken = utf8FromPath(
        folder.write("broken.ico", IconBuilder().addDib(Dib(16, 4).withPlanes(2), 16).build()));
    std::string out;
    std::string err;
    const auto check = [&](const std::string& icon, bool strict) {
        out.clear();
        err.clear();
        return runIconTool(
            {Action::kCheck, {.strict = strict}, {icon}},
            [&](const std::string& text) { out += text; },
            [&](const std::string& line) { err += line; });
    };

    EXPECT_EQ(check(warned, false), 0);
    EXPECT_EQ(
        out.substr(0, out.find('\n', out.find('\n') + 1) + 1),
        "image  level    finding\n"
        "-      warning  24x24 の画像がありません。Windows は画像 1 (16x16) を拡大して使います\n");
    EXPECT_EQ(check(warned, true), 1);
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_NE(out.find("-      error  24x24 の画像がありません。"), std::string::npos) << out;
    EXPECT_EQ(check(broken, false), 1);
    EXPECT_NE(out.find("1      error    ファイル \"" + broken + "\" を読み込めません。"),
              std::string::npos)
        << out;
    EXPECT_EQ(err, "");

    EXPECT_EQ(check(utf8FromPath(folder.path() / "none.ico"), false), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("kestrova: FileError: ファイル \"", 0), 0u) << err;
}

// Every file of the icon corpus, valid or hostile, is checked without a crash and gives at least
// this finding (the reader's refusal for broken files), with the image it names.
struct CorpusOutcome {
    const char* file;
    std::optional<int> image;
    Severity severity;
    const char* text;  // a part of the finding
};

constexpr Severity kW = Severity::kWarning;
constexpr Severity kE = Severity::kError;

const CorpusOutcome kCorpusOutcomes[] = {
    {"bitfields_565.ico", std::nullopt, kW, "24x24 の画像がありません"},
    {"bitmap_256_width_byte_0.ico", std::nullopt, kW, "16x16 の画像がありません"},
    {"bitmap_300x2_width_byte_0.ico", 1, kW, "画像 (300x2) が 256 画素より大きく"},
    {"broken_8bit_colour_table_missing.ico", 1, kE,
     "カラーテーブルと XOR 画素行が収まっていません"},
    {"broken_count_larger_than_directory.ico", std::nullopt, kE, "ディレクトリに 200 個の画像"},
    {"broken_dib_after_a_good_image.ico", 2, kE, "画像 2: ビットマップ形式が不正です"},
    {"broken_dib_bit_count_7.ico", 1, kE, "ビット数 7 には対応していません"},
    {"broken_dib_bitfields_at_8_bits.ico", 1, kE, "圧縮形式 3 はビット数 8 では使えません"},
    {"broken_dib_header_cut.ico", 1, kE, "情報ヘッダー (40 バイト) より短いです"},
    {"broken_dib_height_wrong_mask_longer_than_data.ico", 1, kE, "AND マスク (512 バイト)"},
    {"broken_dib_planes_2.ico", 1, kE, "プレーン数が 1 ではありません (2)"},
    {"broken_dib_rle8.ico", 1, kE, "圧縮形式 1 の画像は読み込めません"},
    {"broken_dib_width_negative.ico", 1, kE, "画像の幅 -4 が不正です"},
    {"broken_dib_width_zero.ico", 1, kE, "画像の幅 0 が不正です"},
    {"broken_dib_xor_rows_missing.ico", 1, kE, "カラーテーブルと XOR 画素行が収まっていません"},
    {"broken_header_cut.ico", std::nullopt, kE, "ヘッダー (6 バイト) が途中で切れています"},
    {"broken_offset_past_end.ico", 1, kE, "がファイルの終わりを越えています"},
    {"broken_png_image_bad_crc.ico", 1, kE, "PNG 画像が正しくありません"},
    {"broken_png_image_cut.ico", 1, kE, "PNG 画像が正しくありません"},
    {"broken_size_past_end.ico", 1, kE, "がファイルの終わりを越えています"},
    {"broken_size_wraps_32_bits.ico", 1, kE, "4294967295 バイト) がファイルの終わりを越えています"},
    {"clang_bugcatcher.ico", 1, kW, "ディレクトリのビット数 0 が画像のビット数 4 と違います"},
    {"colours_used_huge.ico", 1, kE, "カラーテーブルと XOR 画素行が収まっていません"},
    {"count_65535_in_22_bytes.ico", std::nullopt, kE, "ディレクトリに 65535 個の画像"},
    {"count_zero.ico", std::nullopt, kW, "画像がありません"},
    {"cursor_16x24.cur", 1, kW, "画像 (16x24) が正方形ではありません"},
    {"cursor_two_images.cur", std::nullopt, kW, "" /* none: a good cursor */},
    {"icotool_hotspot.cur", std::nullopt, kW, "" /* none: a good cursor */},
    {"icotool_png.ico", std::nullopt, kW, "32x32 の画像がありません"},
    {"offset_wraps_32_bits.ico", 1, kE,
     "(位置 4294967040、296 バイト) がファイルの終わりを越えています"},
    {"overlapping_images.ico", 2, kE, "データが重なり合っています"},
    {"pillow_png.ico", std::nullopt, kW, "256x256 の画像がありません"},
    {"tolerated_dib_and_rows_missing.ico", std::nullopt, kW, "16x16 の画像がありません"},
    {"tolerated_dib_height_field_wrong.ico", 1, kW,
     "情報ヘッダーの高さ -7 が画像の高さ 4 の 2 倍ではありません"},
    {"tolerated_dib_width_byte_disagrees.ico", 1, kW,
     "ディレクトリの幅と高さ (32, 32) が画像の大きさ 4x4"},
    {"tolerated_dib_width_byte_past_data.ico", 1, kW,
     "ディレクトリの幅と高さ (64, 64) が画像の大きさ 4x4"},
};

TEST(IconCheck, EveryCorpusFileGivesItsFinding) {
    const fs::path corpus = fs::path(KESTROVA_FUZZ_CORPUS) / "icon";
    std::set<std::string> stated;
    for (const CorpusOutcome& outcome : kCorpusOutcomes) {
        SCOPED_TRACE(outcome.file);
        stated.insert(outcome.file);
        const std::vector<Finding> findings =
            checkIcon(readIconContents(utf8FromPath(corpus / outcome.file)));
        if (*outcome.text == '\0') {
            EXPECT_EQ(findings, std::vector<Finding>{});
            continue;
        }
        EXPECT_TRUE(std::ranges::any_of(findings, [&](const Finding& finding) {
            return finding.image == outcome.image && finding.severity == outcome.severity &&
                   finding.text.find(outcome.text) != std::string::npos;
        })) << findingsTable(findings, false);
        // Only the reader's refusal is an error.
        EXPECT_EQ(std::ranges::count(findings, Severity::kError, &Finding::severity),
                  outcome.severity == kE ? 1 : 0);
    }
    for (const auto& entry : fs::directory_iterator(corpus)) {
        EXPECT_TRUE(stated.contains(entry.path().filename().string()))
            << entry.path().filename() << " has no stated outcome";
    }
}

}  // namespace
}  // namespace kestrova
