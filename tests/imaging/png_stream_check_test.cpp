// The image data check behind PngImage::validate: the faults that only inflating the whole
// stream and following its rows can find, and the row arithmetic of every interlace pass.
// Every stream goes through each inflater the system has (zlib's, and ISA-L's where it loads),
// read whole and split into small pieces.

#include "imaging/png_stream_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../support/png_builder.h"
#include "base/error.h"
#include "imaging/byte_reader.h"
#include "imaging/png_image.h"

namespace kestrova {
namespace {

using test::Bytes;

// Unfiltered rows of an RGBA image of `rows` rows `width` pixels wide.
Bytes rgbaRows(uint32_t width, uint32_t rows) {
    return Bytes(size_t{rows} * (1 + size_t{width} * 4), 0);
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Checks the stream with each inflater the system has (zlib's, and ISA-L's where it loads),
// reading it whole and a few bytes at a time.
void checkEveryWay(const Bytes& png, const PngLayout& layout,
                   const std::function<void(const std::function<void()>&)>& expect) {
    std::vector<InflateEngine> engines{InflateEngine::kZlib};
    if (isalInflaterAvailable()) {
        engines.push_back(InflateEngine::kIsal);
    }
    for (const InflateEngine engine : engines) {
        SCOPED_TRACE(engine == InflateEngine::kIsal ? "ISA-L" : "zlib");
        MemoryStreamInput whole(png);
        expect([&] { checkPngImageData(whole, layout, engine); });
        SCOPED_TRACE("three bytes at a time");
        MemoryStreamInput trickle(png, 3);
        expect([&] { checkPngImageData(trickle, layout, engine); });
    }
}

// The layout of a stream whose first chunk is its header.
PngLayout layoutOf(const Bytes& png) {
    return {bigEndian32(std::span(png).subspan(16)), bigEndian32(std::span(png).subspan(20)),
            png[24], png[25], png[28] != 0};
}

// Validation refuses the stream, and so does the check every way.
void expectRefused(const Bytes& png, const std::string& reason) {
    const std::string message = "PNG 画像が正しくありません。" + reason;
    const auto expect = [&](const std::function<void()>& check) {
        try {
            check();
            ADD_FAILURE() << "accepted";
        } catch (const ImageFormatError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    expect([&] { PngImage::validate(png); });
    checkEveryWay(png, layoutOf(png), expect);
}

// Validation accepts the stream, and so does the check every way.
void expectAccepted(const Bytes& png) {
    EXPECT_EQ(PngImage::validate(png).width(), layoutOf(png).width);
    checkEveryWay(png, layoutOf(png),
                  [](const std::function<void()>& check) { EXPECT_NO_THROW(check()); });
}

TEST(PngStreamCheck, InterlacedImagesOfEverySmallSizeValidate) {
    // Widths and heights below 9 leave different interlace passes empty.
    for (uint32_t width = 1; width <= 9; ++width) {
        for (uint32_t height = 1; height <= 9; ++height) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            expectAccepted(test::rgbaPng(width, height, test::patternRgba(width, height), true));
        }
    }
}

TEST(PngStreamCheck, ImageDataSizeCountsFilterBytesAndPackedSamples) {
    struct Case {
        PngLayout layout;
        uint64_t size;
    };
    const Case cases[] = {
        {{13, 11, 8, 6, false}, 11 * (1 + 52)},
        {{9, 5, 1, 0, false}, 5 * (1 + 2)},  // 9 one-bit samples take two bytes
        {{3, 2, 16, 2, false}, 2 * (1 + 18)},
        {{5, 1, 4, 3, false}, 1 * (1 + 3)},
        {{3, 1, 8, 4, false}, 1 * (1 + 6)},
        // 8 x 8 grey, interlaced: passes of 1x1, 1x1, 2x1, 2x2, 4x2, 4x4, 8x4 pixels.
        {{8, 8, 8, 0, true}, 2 + 2 + 3 + 2 * 3 + 2 * 5 + 4 * 5 + 4 * 9},
        {{1, 1, 8, 6, true}, 1 + 4},  // only the first pass has a pixel
        {{65535, 65535, 16, 6, false}, uint64_t{65535} * (1 + 65535 * 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pngImageDataSize(c.layout), c.size)
            << c.layout.width << " x " << c.layout.height << " " << int{c.layout.bitDepth};
    }
}

TEST(PngStreamCheck, RefusesImageDataThatDecodersWouldPassOver) {
    const Bytes header = test::ihdrData(4, 3, 8, 6);
    const Bytes rows = rgbaRows(4, 3);
    const Bytes data = test::zlibCompress(rows);
    const auto png = [&](std::vector<test::PngChunk> afterHeader) {
        afterHeader.insert(afterHeader.begin(), {"IHDR", header});
        afterHeader.push_back({"IEND", {}});
        return test::pngFile(afterHeader);
    };
    Bytes lastRowFilter5 = rows;
    lastRowFilter5[2 * 17] = 5;
    // A zlib header that asks for a preset dictionary (FDICT), which PNG never uses.
    const Bytes presetDictionary{0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00};
    // The same header before the image's deflate data and adler32, cut before its dictionary id.
    Bytes dictionaryRest{0, 0, 0, 1};
    dictionaryRest.insert(dictionaryRest.end(), data.begin() + 2, data.end());

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"an extra row", png({{"IDAT", test::zlibCompress(concat(rows, rgbaRows(4, 1)))}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"one byte short", png({{"IDAT", test::zlibCompress(Bytes(rows.begin(), rows.end() - 1))}}),
         "画像データ (IDAT) が足りません"},
        {"last row's filter", png({{"IDAT", test::zlibCompress(lastRowFilter5)}}),
         "行のフィルターの種類が不正です"},
        {"bytes after the zlib stream", png({{"IDAT", concat(data, {1, 2, 3})}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"an IDAT after the zlib stream", png({{"IDAT", data}, {"IDAT", {0}}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"preset dictionary", png({{"IDAT", presetDictionary}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"preset dictionary, header split over two chunks",
         png({{"IDAT", {0x78, 0xBB}}, {"IDAT", dictionaryRest}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"IDAT after an ancillary chunk",
         png({{"IDAT", data}, {"tEXt", {'k', 0, 'v'}}, {"IDAT", {}}}), "チャンクの位置が不正です"},
        {"PLTE after the image data", png({{"IDAT", data}, {"PLTE", {0, 0, 0}}}),
         "チャンクの位置が不正です"},
        {"unknown critical chunk after the image data", png({{"IDAT", data}, {"ABCD", {}}}),
         "未知の必須チャンクがあります"},
        {"chunk type with a digit", png({{"IDAT", data}, {"ab1d", {}}}),
         "チャンクの種類が不正です"},
        {"IEND with data", test::pngFile({{"IHDR", header}, {"IDAT", data}, {"IEND", {0}}}),
         "チャンクの長さが不正です"},
        // A copy from before the start of a 2 x 2 image's data, after 8 good bytes: ISA-L's
        // inflater writes on past it before reporting it, more bytes than the image has rows for.
        {"a distance too far back",
         test::pngFile({{"IHDR", test::ihdrData(2, 2, 8, 6)},
                        {"IDAT", {0x78, 0xDA, 0x63, 0xE4, 0x12, 0x91, 0xFB, 0xCF, 0xCA,
                                  0xCA, 0x4A, 0xC0, 0xC2, 0xC8, 0xC4, 0xCC, 0xC2, 0xCA,
                                  0xC6, 0xCE, 0x81, 0x01, 0x13, 0x00, 0x01, 0xB6}},
                        {"IEND", {}}}),
         "画像データ (IDAT) の圧縮データが壊れています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.bytes, c.reason);
    }

    // Empty IDAT chunks anywhere in the run, and ancillary chunks after it, are fine.
    expectAccepted(png({{"IDAT", {}}, {"IDAT", data}, {"IDAT", {}}, {"zzZz", {1}}}));
}

TEST(PngStreamCheck, ChecksTheDataOfAnImageFarLargerThanItsBuffers) {
    // 4000 x 300 RGBA in rows filtered Sub and Paeth: 4.8 MB of data, many slices of inflation.
    Bytes rows = rgbaRows(4000, 300);
    for (size_t row = 0; row < 300; ++row) {
        rows[row * (1 + 4000 * 4)] = row % 2 ? 1 : 4;
    }
    Bytes data = test::zlibCompress(rows);
    expectAccepted(
        test::pngFile({{"IHDR", test::ihdrData(4000, 300, 8, 6)}, {"IDAT", data}, {"IEND", {}}}));
    rows[299 * (1 + 4000 * 4)] = 7;
    expectRefused(test::pngFile({{"IHDR", test::ihdrData(4000, 300, 8, 6)},
                                 {"IDAT", test::zlibCompress(rows)},
                                 {"IEND", {}}}),
                  "行のフィルターの種類が不正です");
}

}  // namespace
}  // namespace kestrova
