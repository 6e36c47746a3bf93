// The fuzz corpora of sources and list files (fuzz/corpus/bmp, icon, png and list_file) hold
// valid files and hostile ones, each named after its defect: broken_ files must be refused with a
// clear error, tolerated_ files break a rule that loading tolerates. Every file is loaded as a
// batch run loads it, and its outcome is stated here: the entries (or list lines) it gives and the
// error that ends the loading, which names the file and says in Japanese what is wrong. Every file
// of those folders must have a row, so a reproducer added to a corpus gets a stated outcome too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../support/english_words.h"
#include "base/error.h"
#include "batch/list_file.h"
#include "entries/list_line.h"
#include "entries/list_lines.h"
#include "entries/load_images.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// The expected result of loading one corpus file. The two results are independent: a file may load
// whole, fail with nothing loaded, or fail after some images have loaded, as
// icon/broken_dib_after_a_good_image.ico does with one good image and an error about the second.
struct Outcome {
    // Also the key by which the second test matches rows with the files on disk, so it is written
    // as folder, forward slash and file name, exactly as the file is called.
    const char* file;   // under fuzz/corpus
    // For list files the text comes from joined() instead. An empty string without an error is a
    // real outcome: icon/count_zero.ico loads successfully and gives no entries.
    const char* loads;  // what loads (before the error, if there is one): describe() below
    // Null means that loading must succeed without a message. Otherwise this is searched for as a
    // substring, so a row need not repeat the start of the message with the file's name.
    const char* error = nullptr;  // the part of the message that says what is wrong
};

// The lines of the list-file seeds, which hold the same list in each encoding.
constexpr const char* kSampleLines = R"("C:\画像\ソ表.bmp",1|b.png||c.ico,0,3)";

// The outcome is read from the row and not from the file's name: bmp/info_bitfields_444.bmp has no
// broken_ prefix and is still refused. Several rows sit on arithmetic limits. 32768 x 32769 keeps
// both sides under 65535 but has 1073774592 pixels, far over 67108864. In
// icon/offset_wraps_32_bits.ico, 4294967040 + 296 is 4294967336, which would wrap to 40 in 32 bits
// and look as if it lay inside the file. In 22 bytes, a 6-byte header leaves room for one 16-byte
// directory entry, hence the 1 in that message.
const Outcome kOutcomes[] = {
    // Bitmap files.
    {"bmp/broken_alpha_bitfields_at_8_bits.bmp", "", "圧縮形式 6 はビット数 8 では使えません"},
    {"bmp/broken_bit_count_0.bmp", "", "ビット数 0 には対応していません"},
    {"bmp/broken_bit_count_2.bmp", "", "ビット数 2 には対応していません"},
    {"bmp/broken_bit_count_64.bmp", "", "ビット数 64 には対応していません"},
    {"bmp/broken_bitfields_at_24_bits.bmp", "", "圧縮形式 3 はビット数 24 では使えません"},
    {"bmp/broken_bitfields_alpha_mask_over_blue.bmp", "",
     "アルファマスク 0x000000FF には対応していません"},
    {"bmp/broken_bitfields_masks_all_32_bits.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_bitfields_masks_cut.bmp", "", "データが途中で終わっています: 青のマスク"},
    {"bmp/broken_bitfields_masks_overlapping.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_bitfields_masks_wider_than_16_bits.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_bitfields_masks_zero.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_colour_table_cut.bmp", "", "データが途中で終わっています: カラーテーブル"},
    {"bmp/broken_colour_table_past_end.bmp", "", "データが途中で終わっています: カラーテーブル"},
    {"bmp/broken_colours_used_257_at_8_bits.bmp", "",
     "使用色数 257 が 8 ビットの上限 256 を超えています"},
    {"bmp/broken_colours_used_ffffffff_at_24_bits.bmp", "",
     "データが途中で終わっています: カラーテーブル"},
    {"bmp/broken_colours_used_ffffffff_at_8_bits.bmp", "",
     "使用色数 4294967295 が 8 ビットの上限 256 を超えています"},
    {"bmp/broken_compression_ffffffff.bmp", "", "圧縮形式 4294967295 はビット数 24 では使えません"},
    {"bmp/broken_compression_jpeg.bmp", "", "圧縮形式 4 はビット数 24 では使えません"},
    {"bmp/broken_compression_png.bmp", "", "圧縮形式 5 はビット数 32 では使えません"},
    {"bmp/broken_core_width_zero.bmp", "", "幅 0 が不正です"},
    {"bmp/broken_file_header_cut.bmp", "", "データが途中で終わっています: ファイルヘッダ"},
    {"bmp/broken_header_size_0.bmp", "", "情報ヘッダの大きさ 0 バイトには対応していません"},
    {"bmp/broken_header_size_20.bmp", "", "情報ヘッダの大きさ 20 バイトには対応していません"},
    {"bmp/broken_header_size_39_odd.bmp", "", "情報ヘッダの大きさ 39 バイトには対応していません"},
    {"bmp/broken_header_size_ffffffff.bmp", "", "データが途中で終わっています: 情報ヘッダ"},
    {"bmp/broken_height_int32_min.bmp", "", "高さ -2147483648 が不正です"},
    {"bmp/broken_height_zero.bmp", "", "高さ 0 が不正です"},
    {"bmp/broken_huge_dimensions.bmp", "",
     "画像が大きすぎます (32768 x 32769): 幅と高さは 65535 画素まで、画素数は 67108864 までです"},
    {"bmp/broken_info_header_cut.bmp", "", "データが途中で終わっています: 画像サイズと解像度"},
    {"bmp/broken_not_bm.bmp", "", "先頭が \"BM\" ではありません"},
    {"bmp/broken_rle4_at_8_bits.bmp", "", "圧縮形式 2 はビット数 8 では使えません"},
    {"bmp/broken_rle8_at_24_bits.bmp", "", "圧縮形式 1 はビット数 24 では使えません"},
    {"bmp/broken_rle8_at_4_bits.bmp", "", "圧縮形式 1 はビット数 4 では使えません"},
    {"bmp/broken_stacked_32_bit_masks.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_stacked_bitfields_masks_zero.bmp", "", "画像フォーマットが不正です"},
    {"bmp/broken_stride_times_height_wraps_32_bits.bmp", "",
     "画像が大きすぎます (65536 x 65536): 幅と高さは 65535 画素まで、画素数は 67108864 までです"},
    {"bmp/broken_stride_wraps_32_bits.bmp", "",
     "画像が大きすぎます (1073741824 x 1): 幅と高さは 65535 画素まで、画素数は 67108864 までです"},
    {"bmp/broken_too_many_colours.bmp", "", "使用色数 3 が 1 ビットの上限 2 を超えています"},
    {"bmp/broken_top_down_rle8.bmp", "", "トップダウンのビットマップに RLE 圧縮は使えません"},
    {"bmp/broken_two_planes.bmp", "", "プレーン数が 1 ではありません (2)"},
    {"bmp/broken_width_int32_min.bmp", "", "幅 -2147483648 が不正です"},
    {"bmp/broken_width_negative.bmp", "", "幅 -3 が不正です"},
    {"bmp/broken_width_zero.bmp", "", "幅 0 が不正です"},
    {"bmp/core_1bit.bmp", "3x2/1"},
    {"bmp/core_8bit_short_table.bmp", "2x1/8"},
    {"bmp/info_24bit_gap_before_rows.bmp", "1x1/24"},
    {"bmp/info_24bit_with_table.bmp", "1x1/24"},
    {"bmp/info_32bit.bmp", "2x1/32"},
    {"bmp/info_32bit_alpha_bitfields.bmp", "1x1/32"},
    {"bmp/info_4bit.bmp", "3x2/4"},
    {"bmp/info_555.bmp", "3x1/16"},
    {"bmp/info_8bit_short_table.bmp", "2x1/8"},
    {"bmp/info_bitfields_444.bmp", "", "画像フォーマットが不正です"},
    {"bmp/rle4_delta.bmp", "5x2/4"},
    {"bmp/rle8_delta_eol.bmp", "4x3/8"},
    {"bmp/tolerated_header_size_41_odd.bmp", "1x1/8"},
    {"bmp/tolerated_no_pixel_rows.bmp", "2x2/24"},
    {"bmp/tolerated_pixel_offset_past_end.bmp", "1x1/24"},
    {"bmp/tolerated_pixel_offset_inside_table.bmp", "1x1/8"},
    {"bmp/tolerated_pixel_offset_zero.bmp", "1x1/24"},
    {"bmp/tolerated_rle4_literal_padding_missing_at_end.bmp", "4x4/4"},
    {"bmp/tolerated_rle4_literal_past_row_end.bmp", "4x4/4"},
    {"bmp/tolerated_rle4_run_past_row_end.bmp", "4x4/4"},
    {"bmp/tolerated_rle8_delta_cut_at_input_end.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_delta_past_right_edge.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_delta_past_top.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_end_of_lines_past_top.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_index_past_table.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_literal_past_input_end.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_literal_past_row_end.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_no_end_of_bitmap.bmp", "4x4/8"},
    {"bmp/tolerated_rle8_runs_past_edges.bmp", "2x2/8"},
    {"bmp/tolerated_rows_cut_short.bmp", "4x4/24"},
    {"bmp/v4_565.bmp", "2x2/16"},
    {"bmp/v5_24bit_top_down.bmp", "2x2/24"},
    {"bmp/v5_32bit_bitfields.bmp", "2x1/32"},
    {"bmp/v5_555_bitfields.bmp", "2x1/16"},
    // Icon and cursor files. Images before the faulty one stay in the list.
    {"icon/bitfields_565.ico", "8x8/16+mask"},
    {"icon/bitmap_256_width_byte_0.ico", "256x256/1+mask"},
    {"icon/bitmap_300x2_width_byte_0.ico", "300x2/1+mask"},
    {"icon/broken_8bit_colour_table_missing.ico", "",
     "画像 1: 画像データにカラーテーブルと XOR 画素行が収まっていません"},
    {"icon/broken_count_larger_than_directory.ico", "",
     "ディレクトリに 200 個の画像があるとされていますが、ファイルには 8 個分しかありません"},
    {"icon/broken_dib_after_a_good_image.ico", "4x4/32+mask",
     "画像 2: ビットマップ形式が不正です: プレーン数が 1 ではありません (0)"},
    {"icon/broken_dib_bit_count_7.ico", "",
     "画像 1: ビットマップ形式が不正です: ビット数 7 には対応していません"},
    {"icon/broken_dib_bitfields_at_8_bits.ico", "",
     "画像 1: ビットマップ形式が不正です: 圧縮形式 3 はビット数 8 では使えません"},
    {"icon/broken_dib_header_cut.ico", "",
     "画像 1: 画像データが情報ヘッダー (40 バイト) より短いです"},
    {"icon/broken_dib_height_wrong_mask_longer_than_data.ico", "",
     "画像 1: AND マスク (512 バイト) が画像データ (120 バイト) より長いです"},
    {"icon/broken_dib_planes_2.ico", "",
     "画像 1: ビットマップ形式が不正です: プレーン数が 1 ではありません (2)"},
    {"icon/broken_dib_rle8.ico", "", "画像 1: 圧縮形式 1 の画像は読み込めません"},
    {"icon/broken_dib_width_negative.ico", "", "画像 1: 画像の幅 -4 が不正です"},
    {"icon/broken_dib_width_zero.ico", "", "画像 1: 画像の幅 0 が不正です"},
    {"icon/broken_dib_xor_rows_missing.ico", "",
     "画像 1: 画像データにカラーテーブルと XOR 画素行が収まっていません"},
    {"icon/broken_header_cut.ico", "", "ヘッダー (6 バイト) が途中で切れています"},
    {"icon/broken_offset_past_end.ico", "",
     "画像 1 のデータ (位置 65535、120 バイト) がファイルの終わりを越えています"},
    {"icon/broken_png_image_bad_crc.ico", "",
     "画像 1: PNG 画像が正しくありません。チャンクの CRC が一致しません"},
    {"icon/broken_png_image_cut.ico", "",
     "画像 1: PNG 画像が正しくありません。データが途中で終わっています"},
    {"icon/broken_size_past_end.ico", "",
     "画像 1 のデータ (位置 22、121 バイト) がファイルの終わりを越えています"},
    {"icon/broken_size_wraps_32_bits.ico", "",
     "画像 1 のデータ (位置 22、4294967295 バイト) がファイルの終わりを越えています"},
    {"icon/clang_bugcatcher.ico", "16x16/4+mask"},
    {"icon/colours_used_huge.ico", "",
     "画像 1: 画像データにカラーテーブルと XOR 画素行が収まっていません"},
    {"icon/count_65535_in_22_bytes.ico", "",
     "ディレクトリに 65535 個の画像があるとされていますが、ファイルには 1 個分しかありません"},
    {"icon/count_zero.ico", ""},
    {"icon/cursor_16x24.cur", "16x24/4+mask"},
    {"icon/cursor_two_images.cur", "16x16/24+mask 32x32/32+mask"},
    {"icon/icotool_hotspot.cur", "32x32/4+mask png 24x24"},
    {"icon/icotool_png.ico", "16x16/4+mask png 64x64"},
    {"icon/offset_wraps_32_bits.ico", "",
     "画像 1 のデータ (位置 4294967040、296 バイト) がファイルの終わりを越えています"},
    {"icon/overlapping_images.ico", "16x16/4+mask",
     "画像 2 までの画像データの合計がファイルの長さを越えています (データが重なり合っています)"},
    {"icon/pillow_png.ico", "png 16x16 png 32x32 png 48x48"},
    {"icon/tolerated_dib_and_rows_missing.ico", "4x4/32+mask"},
    {"icon/tolerated_dib_height_field_wrong.ico", "4x4/32+mask"},
    {"icon/tolerated_dib_width_byte_disagrees.ico", "4x4/32+mask"},
    {"icon/tolerated_dib_width_byte_past_data.ico", "4x4/32+mask"},
    // PNG files.
    {"png/bad_idat_crc.png", "", "PNG 画像が正しくありません。チャンクの CRC が一致しません"},
    {"png/broken_bad_signature.png", "",
     "PNG 画像が正しくありません。先頭が PNG のシグネチャではありません"},
    {"png/broken_bit_depth_3.png", "", "PNG 画像が正しくありません。ビット深度が不正です"},
    {"png/broken_chunk_length_ffffffff.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_colour_type_5.png", "", "PNG 画像が正しくありません。カラータイプが不正です"},
    {"png/broken_distance_too_far_back_isal_writes_past.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_end_marker_cut.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_file_cut_in_idat.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_filter_type_5.png", "",
     "PNG 画像が正しくありません。行のフィルターの種類が不正です"},
    {"png/broken_huge_image_40_rows.png", "",
     "PNG 画像が正しくありません。画像データ (IDAT) が足りません"},
    {"png/broken_idat_stream_too_short.png", "",
     "PNG 画像が正しくありません。画像データ (IDAT) が足りません"},
    {"png/broken_ihdr_crc.png", "", "PNG 画像が正しくありません。チャンクの CRC が一致しません"},
    {"png/broken_interlace_method_16_filter_fault_before_stream_fault.png", "",
     "PNG 画像が正しくありません。インターレース方式が不正です"},
    {"png/broken_no_end_marker.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_palette_missing.png", "",
     "PNG 画像が正しくありません。パレット画像にパレット (PLTE) がありません"},
    {"png/broken_text_chunk_crc.png", "",
     "PNG 画像が正しくありません。チャンクの CRC が一致しません"},
    {"png/broken_unknown_critical_chunk.png", "",
     "PNG 画像が正しくありません。未知の必須チャンクがあります"},
    {"png/broken_width_65536.png", "",
     "PNG 画像が正しくありません。画像の幅が上限の 65535 画素を超えています"},
    {"png/broken_width_zero.png", "", "PNG 画像が正しくありません。画像の幅が不正です"},
    {"png/broken_zlib_adler32.png", "",
     "PNG 画像が正しくありません。画像データ (IDAT) の圧縮データが壊れています"},
    {"png/broken_zlib_invalid_distances_isal_counts_wrap.png", "",
     "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/broken_zlib_stream_error.png", "",
     "PNG 画像が正しくありません。画像データ (IDAT) の圧縮データが壊れています"},
    {"png/grey_1bit_9x2_text.png", "png 9x2"},
    {"png/grey_alpha_2x1.png", "png 2x1"},
    {"png/huge_header_no_data.png", "", "PNG 画像が正しくありません。データが途中で終わっています"},
    {"png/palette_4bit_interlaced_3x3.png", "png 3x3"},
    {"png/rgb_16bit_1x1.png", "png 1x1"},
    {"png/rgba_2x2_filters.png", "png 2x2"},
    // List files: the lines they give, joined with "|".
    {"list_file/broken_cp932_lead_byte_at_end.lst", "",
     "2 行目に、シフト JIS (CP932) として正しくないバイト列"},
    {"list_file/broken_cp932_undefined_byte.lst", "",
     "1 行目に、シフト JIS (CP932) として正しくないバイト列"},
    {"list_file/broken_utf16be_high_surrogate_at_end.lst", "",
     "1 行目に、対になっていない UTF-16 のサロゲート"},
    {"list_file/broken_utf16le_low_surrogate_alone.lst", "",
     "1 行目に、対になっていない UTF-16 のサロゲート"},
    {"list_file/broken_utf16le_odd_length.lst", "", "1 行目に、UTF-16 の文字として不完全なバイト"},
    {"list_file/broken_utf8_above_10ffff.lst", "", "1 行目に、UTF-8 として正しくないバイト列"},
    {"list_file/broken_utf8_encoded_surrogate.lst", "", "1 行目に、UTF-8 として正しくないバイト列"},
    {"list_file/broken_utf8_invalid_byte.lst", "", "2 行目に、UTF-8 として正しくないバイト列"},
    {"list_file/broken_utf8_overlong_slash.lst", "", "1 行目に、UTF-8 として正しくないバイト列"},
    {"list_file/broken_utf8_sequence_cut.lst", "", "2 行目に、UTF-8 として正しくないバイト列"},
    {"list_file/cp932.lst", kSampleLines},
    {"list_file/nul_ends_text.lst", "a.bmp|b.png"},
    {"list_file/tolerated_invalid_utf8_after_nul.lst", "a.bmp"},
    {"list_file/tolerated_lone_utf16be_bom.lst", ""},
    {"list_file/tolerated_lone_utf16le_bom.lst", ""},
    {"list_file/tolerated_lone_utf8_bom.lst", ""},
    {"list_file/tolerated_nul_in_first_line.lst", "a.bmp"},
    {"list_file/tolerated_nul_in_first_line_utf16le.lst", "a.bmp"},
    {"list_file/unpaired_surrogate.lst", "", "1 行目に、対になっていない UTF-16 のサロゲート"},
    {"list_file/utf16be.lst", kSampleLines},
    {"list_file/utf16le.lst", kSampleLines},
    {"list_file/utf8_bom.lst", kSampleLines},
};

// The folders that the completeness test lists. A row for a file in another folder would be
// reported as missing from the corpus until its folder is added here.
constexpr const char* kFolders[] = {"bmp", "icon", "png", "list_file"};

// KESTROVA_FUZZ_CORPUS is a macro that gives the corpus folder at compile time. The row's name is
// UTF-8 and is converted as such, so it does not depend on the system's code page.
fs::path corpusPath(const std::string& file) {
    return fs::path(KESTROVA_FUZZ_CORPUS) / pathFromUtf8(file);
}

// Bitmap entries as "WxH/bits", "+mask" when they have a mask; PNG entries as "png WxH".
std::string describe(EntryList& list) {
    std::string text;
    for (size_t i = 0; i < list.count(); ++i) {
        const TDataStruct& entry = GetData(list, i);
        // The separator goes before each entry but the first, so a list of three reads "png 16x16
        // png 32x32 png 48x48" without a trailing space.
        text += i == 0 ? "" : " ";
        // A PNG entry is described by the entry's own width and height, without bit count or mask;
        // the loop goes on before the bitmap is touched.
        if (entry.DataType == kPngEntry) {
            text += "png " + std::to_string(entry.Width) + "x" + std::to_string(entry.Height);
            continue;
        }
        // The size is that of the loaded bitmap, which is how a row can expect 300x2 from an icon
        // whose width byte is 0. The brackets around the mask's choice are needed, since + binds
        // more tightly than ?:. A 16x24 cursor image at 4 bits with a mask gives "16x24/4+mask".
        text += std::to_string(entry.Bitmap.width()) + "x" + std::to_string(entry.Bitmap.height()) +
                "/" + std::to_string(entry.Bitmap.bitCount()) + (entry.Mask.empty() ? "" : "+mask");
    }
    return text;
}

// Takes the lines by value because reading them uses them up. The result cannot tell a list
// without lines from a list of one empty line: both give an empty string.
std::string joined(ListLines lines) {
    std::string text;
    // A flag and not a test for empty text: when the first line is empty the text is still empty
    // at the second, and the bar between them would be lost. The lines "" and "a" must give "|a".
    bool first = true;
    // The loop ends when there is no next line, not at an empty one. An empty line therefore shows
    // as two bars in a row, as in the sample, where "b.png||c.ico,0,3" holds three lines.
    while (const std::optional<std::string_view> line = lines.next()) {
        text.append(first ? "" : "|").append(*line);
        first = false;
    }
    return text;
}

// Loads each file by the road its folder calls for, keeps what was loaded and the error's text
// apart, and compares both with the row. The checks are EXPECT and not ASSERT, so one wrong row
// does not hide the rows after it.
TEST(HostileFiles, EveryCorpusFileLoadsOrFailsAsStated) {
    for (const Outcome& outcome : kOutcomes) {
        // Adds the file's name to each failure in this turn of the loop; the checks below would
        // not show which row they belong to.
        SCOPED_TRACE(outcome.file);
        const fs::path path = corpusPath(outcome.file);
        const std::string name = utf8FromPath(path);
        std::string loaded;
        // Stays empty when nothing is thrown, which is how the checks below recognise a successful
        // load.
        std::string message;
        std::string expectedStart;
        // The folder decides the loader and also the opening words of the message, since the two
        // kinds of file report their errors with different sentences.
        if (std::string(outcome.file).starts_with("list_file/")) {
            expectedStart = "リストファイル \"" + name + "\" の ";
            try {
                // The text that readListFile returns is a temporary that lives until the whole
                // statement ends, so it outlasts the reading of its lines. If anything here
                // throws, the assignment does not happen and the loaded text stays empty; a
                // list-file row with an error therefore states no lines.
                loaded = joined(ListLines::ofText(readListFile(path)));
            } catch (const ListFileError& e) {
                message = e.what();
            }
        } else {
            expectedStart = "ファイル \"" + name + "\" を読み込めません。";
            // Declared outside the try block so that the entries added before an error are still
            // there to be described after it.
            EntryList list;
            try {
                LoadImages({quotedListLine(name)}, list);
            } catch (const ImageFormatError& e) {
                message = e.what();
            }
            // Runs after a failed load as well as a successful one. This is what checks that
            // images before the faulty one stay in the list, as with icon/overlapping_images.ico,
            // where the first image is kept and the second is refused.
            loaded = describe(list);
        }
        EXPECT_EQ(loaded, outcome.loads);
        // A row without an error demands an empty message, so a file that starts to be refused
        // fails here and shows the reason it was given.
        if (outcome.error == nullptr) {
            EXPECT_EQ(message, "");
        } else {
            // The opening is checked on its own because its length is cut off before the search
            // for English words below. It contains the file's path, and names such as
            // broken_width_zero would otherwise count as English text.
            EXPECT_TRUE(message.starts_with(expectedStart)) << message;
            EXPECT_NE(message.find(outcome.error), std::string::npos) << message;
            // The whole reason speaks Japanese, not only the part stated here.
            EXPECT_EQ(test::englishWords(message.substr(expectedStart.size())),
                      std::vector<std::string>{})
                << message;
        }
    }
}

// Compares the table with the folders in both directions, so neither a new corpus file without a
// row nor a row whose file was renamed or removed goes unnoticed.
TEST(HostileFiles, EveryCorpusFileHasAStatedOutcome) {
    std::set<std::string> stated;
    for (const Outcome& outcome : kOutcomes) {
        // The insertion reports false for a name that is already there. Without this check a
        // duplicate row would vanish in the set and the comparison below would still succeed.
        EXPECT_TRUE(stated.insert(outcome.file).second) << "listed twice: " << outcome.file;
    }
    // Both collections are sets because set_difference needs sorted input, and a set of strings is
    // iterated in sorted order.
    std::set<std::string> present;
    for (const char* folder : kFolders) {
        // The listing does not descend into subfolders; a subfolder would appear as an entry
        // itself and be reported as having no outcome.
        for (const auto& entry : fs::directory_iterator(corpusPath(folder))) {
            // Joined by hand with a forward slash and not as a path, because the rows are written
            // that way and a Windows path would use a backslash.
            present.insert(std::string(folder) + "/" + utf8FromPath(entry.path().filename()));
        }
    }
    std::vector<std::string> unlisted;
    std::vector<std::string> missing;
    // The order of the first two arguments gives the meaning: this call keeps files without a row,
    // and the next one keeps rows without a file. With files {a, b} and rows {b, c}, a is unlisted
    // and c is missing.
    std::ranges::set_difference(present, stated, std::back_inserter(unlisted));
    std::ranges::set_difference(stated, present, std::back_inserter(missing));
    // Prints all the names at once, so several new corpus files can be given their rows after a
    // single run.
    EXPECT_TRUE(unlisted.empty()) << "no outcome stated: " << testing::PrintToString(unlisted);
    EXPECT_TRUE(missing.empty()) << "not in the corpus: " << testing::PrintToString(missing);
}

}  // namespace
}  // namespace kestrova
