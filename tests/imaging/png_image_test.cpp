/*
 * Builds PNG streams in memory, whole or damaged in one chosen place, and runs them through
 * validation, full decoding and preview decoding. A shared table of decoders lets the refusal
 * tests demand the same outcome from each entry point. Validating a file is compared with
 * validating the same bytes in memory. The global allocation operators are replaced for the whole
 * program so that a test can reset a high-water mark, decode, and then read how large the biggest
 * single request was.
 */
#include "imaging/png_image.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "../support/english_words.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "imaging/png_inflater.h"
#include "imaging/png_stream_check.h"
#include "imaging/shared_bytes.h"
#include "os/file_io.h"

// The largest single allocation made through operator new, so that tests can show a decoder holds
// rows, not images. Every form of new and delete that this program uses goes through here.
namespace {

namespace fs = std::filesystem;
// Constant-initialised, so it is ready before the global byte vectors below allocate during
// start-up. Atomic because operator new may be called from several threads.
std::atomic<size_t> g_largestAllocation{0};
}  // namespace

// Records the size before allocating, so a request that fails is counted too. Memory that C code
// takes directly from malloc does not pass through here.
void* operator new(size_t size) {
    size_t seen = g_largestAllocation.load();
    // A failed exchange reloads seen with the current value, so the loop ends once this size is
    // stored or another thread has stored one at least as large.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
    // malloc(0) may return null, but operator new must return a valid pointer for a size of zero.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// Goes through the form above, so arrays are counted as well.
void* operator new[](size_t size) {
    return operator new(size);
}
// The delete forms must all use free, because the memory came from malloc.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}

namespace kestrova {
namespace {

using test::Bytes;
using test::PngChunk;

// 13 x 11 RGBA pixels, 52 bytes a row. Neither side is a multiple of 8, so interlacing ends in
// incomplete 8 x 8 blocks. It must stay above the two streams built from it, since globals in a
// file are initialised in order.
const Bytes kPattern = test::patternRgba(13, 11);
const Bytes kPlain = test::rgbaPng(13, 11, kPattern);
const Bytes kInterlaced = test::rgbaPng(13, 11, kPattern, true);

// Counts from the end: 1 is the last byte and the full size is the first. fromEnd must lie between
// 1 and the size. The argument is a copy, so the shared streams stay intact.
Bytes withByteFlipped(Bytes bytes, size_t fromEnd) {
    bytes[bytes.size() - fromEnd] ^= 0x01;
    return bytes;
}

Bytes cut(Bytes bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// All-zero rows, each led by filter type 0; rowBytes leaves out that filter byte. scanlines(5, 2)
// gives 15 bytes. Widening rows first keeps the product out of 32-bit arithmetic.
Bytes scanlines(uint32_t rows, size_t rowBytes) {
    return Bytes(size_t{rows} * (rowBytes + 1), 0);
}

using Decode = std::function<void(std::span<const uint8_t>)>;
// Results are dropped: these entries serve the tests that look at which error is thrown.
const std::pair<const char*, Decode> kDecoders[] = {
    {"validate", [](std::span<const uint8_t> b) { PngImage::validate(b); }},
    {"decodeRgba", [](std::span<const uint8_t> b) { PngImage::decodeRgba(b); }},
    {"decodePreview", [](std::span<const uint8_t> b) { PngImage::decodePreview(b, 16, 16); }},
};

// A 65535 x 65535 RGBA image of 16 bits a channel (34 GB decoded) in 45 bytes: signature,
// header and an empty IDAT, no end marker.
const Bytes kHugeHeaderOnly =
    test::pngFile({{"IHDR", test::ihdrData(65535, 65535, 16, 6)}, {"IDAT", {}}});
TEST(PngImage, ValidatesWellFormedStreams) {
    // Three palette entries of three bytes each; the zero rows refer to the first.
    const Bytes plte{0, 0, 0, 255, 0, 0, 0, 255, 0};
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t width;
        uint32_t height;
    };
    // Row sizes are the pixel bits rounded up to bytes: 9 pixels at 1 bit take 2 bytes, 5 at 4
    // bits take 3, 2 at 48 bits take 12, and 65535 at 1 bit take 8192.
    const Case cases[] = {
        {"RGBA", kPlain, 13, 11},
        {"RGBA interlaced", kInterlaced, 13, 11},
        {"1x1 interlaced, six passes empty", test::rgbaPng(1, 1, {1, 2, 3, 4}, true), 1, 1},
        {"grey 1 bit", test::pngOfScanlines(test::ihdrData(9, 5, 1, 0), scanlines(5, 2)), 9, 5},
        {"palette 4 bits with transparency",
         test::pngOfScanlines(test::ihdrData(5, 3, 4, 3), scanlines(3, 3),
                              {{"PLTE", plte}, {"tRNS", {0, 128}}}),
         5, 3},
        {"RGB 16 bits", test::pngOfScanlines(test::ihdrData(2, 2, 16, 2), scanlines(2, 12)), 2, 2},
        {"widest allowed", test::pngOfScanlines(test::ihdrData(65535, 1, 1, 0), scanlines(1, 8192)),
         65535, 1},
        {"data in two chunks, ancillary chunks around it",
         [] {
             const Bytes data = test::zlibCompress(test::unfilteredScanlines(kPattern, 13 * 4));
             // The compressed stream is split at an arbitrary point, so inflating has to continue
             // across the chunk boundary. The lower-case first letter of abCd marks it as
             // ancillary, which is why an unknown chunk is accepted here.
             const auto middle = data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2);
             return test::pngFile({{"IHDR", test::ihdrData(13, 11, 8, 6)},
                                   {"tEXt", {'k', 0, 'v'}},
                                   {"IDAT", Bytes(data.begin(), middle)},
                                   {"IDAT", Bytes(middle, data.end())},
                                   {"abCd", {1, 2, 3}},
                                   {"IEND", {}}});
         }(),
         13, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PngImage image = PngImage::validate(c.bytes);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_FALSE(image.empty());
    }
}

TEST(PngImage, RefusesDamagedStreamsWithTheReason) {
    const Bytes data = test::zlibCompress(test::unfilteredScanlines(kPattern, 13 * 4));
    const Bytes header = test::ihdrData(13, 11, 8, 6);
    // Wraps the given data in chunks built afresh around it, so the fault lies in the compressed
    // data and not in a chunk's CRC.
    const auto withData = [&](Bytes idat) {
        return test::pngFile({{"IHDR", header}, {"IDAT", std::move(idat)}, {"IEND", {}}});
    };
    const Bytes withText = test::pngOfScanlines(header, test::unfilteredScanlines(kPattern, 52),
                                                {{"tEXt", {'k', 0, 'v'}}});
    // A chunk without data: 4 bytes each for length, type and CRC. Counting endChunk + 1 from the
    // end therefore lands on the last CRC byte of the chunk before it.
    const size_t endChunk = 12;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Positions near the start are turned into distances from the end. The header CRC case flips
    // byte 8 + 25 - 1 = 32, the last of IHDR. The ancillary case flips byte 33 + 12 + 1 = 46,
    // inside the tEXt CRC at 44 to 47. In the unknown filter case a row is 53 bytes, 1 + 52, so
    // each row starts with the value 9.
    const Case cases[] = {
        {"empty", {}, "データが途中で終わっています"},
        {"signature only", test::kPngSignature, "データが途中で終わっています"},
        {"bad signature", withByteFlipped(kPlain, kPlain.size()),
         "先頭が PNG のシグネチャではありません"},
        {"header CRC", withByteFlipped(kPlain, kPlain.size() - 8 - 25 + 1),
         "チャンクの CRC が一致しません"},
        {"ancillary chunk CRC", withByteFlipped(withText, withText.size() - 33 - 12 - 1),
         "チャンクの CRC が一致しません"},
        {"image data CRC", withByteFlipped(kPlain, endChunk + 1), "チャンクの CRC が一致しません"},
        {"end marker CRC", withByteFlipped(kPlain, 1), "チャンクの CRC が一致しません"},
        {"end marker cut", cut(kPlain, kPlain.size() - 2), "データが途中で終わっています"},
        {"no end marker", cut(kPlain, kPlain.size() - endChunk), "データが途中で終わっています"},
        {"image data cut", withData(cut(data, data.size() / 2)), "画像データ (IDAT) が足りません"},
        {"rows missing", withData(test::zlibCompress(scanlines(10, 13 * 4))),
         "画像データ (IDAT) が足りません"},
        {"zlib error", withData(Bytes(40, 0xFF)), "画像データ (IDAT) の圧縮データが壊れています"},
        {"zlib checksum", withData(withByteFlipped(data, 1)),
         "画像データ (IDAT) の圧縮データが壊れています"},
        {"unknown filter", withData(test::zlibCompress(Bytes(11 * 53, 9))),
         "行のフィルターの種類が不正です"},
        {"width 65536", test::pngOfScanlines(test::ihdrData(65536, 1, 1, 0), scanlines(1, 8192)),
         "画像の幅が上限の 65535 画素を超えています"},
        {"height 65536", test::pngOfScanlines(test::ihdrData(1, 65536, 1, 0), scanlines(65536, 1)),
         "画像の高さが上限の 65535 画素を超えています"},
        {"bit depth", test::pngOfScanlines(test::ihdrData(1, 1, 4, 6), scanlines(1, 2)),
         "ビット深度が不正です"},
        {"unknown critical chunk",
         test::pngFile({{"IHDR", header}, {"ABCD", {}}, {"IDAT", data}, {"IEND", {}}}),
         "未知の必須チャンクがあります"},
        {"huge image, header only", kHugeHeaderOnly, "データが途中で終わっています"},
    };
    // 8 for the signature, 25 for IHDR and 12 for the empty IDAT.
    ASSERT_EQ(kHugeHeaderOnly.size(), 45u);
    for (const Case& c : cases) {
        // Each decoder must give the same reason, so no entry point may skip a check that another
        // makes.
        for (const auto& [decoderName, decode] : kDecoders) {
            SCOPED_TRACE(std::string(c.name) + " / " + decoderName);
            // Another exception type is not caught here and fails the test.
            try {
                decode(c.bytes);
                ADD_FAILURE() << "accepted";
            } catch (const ImageFormatError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("PNG 画像が正しくありません。") + c.reason);
            }
        }
    }
}

// Wherever the stream is cut, the message speaks Japanese only.
TEST(PngImage, RefusesTheStreamCutAtEveryLength) {
    // Stops one byte short of the full stream, so even a cut within the final CRC must be refused.
    for (size_t length = 0; length < kInterlaced.size(); ++length) {
        for (const auto& [decoderName, decode] : kDecoders) {
            SCOPED_TRACE(std::string(decoderName) + " " + std::to_string(length));
            try {
                decode(cut(kInterlaced, length));
                ADD_FAILURE() << "accepted";
            } catch (const ImageFormatError& e) {
                EXPECT_EQ(test::englishWords(e.what()), std::vector<std::string>{}) << e.what();
            }
        }
    }
}

// Every code of libspng's, those only a misuse of the library gives included, has a reason of its
// own in Japanese; a code libspng may add later still gives a Japanese message.
TEST(PngImage, EveryLibspngErrorCodeHasAJapaneseReason) {
    const std::string prefix = "PNG 画像が正しくありません。";
    const auto messageOf = [](int code) -> std::string {
        try {
            throwPngFormatError(code);
        } catch (const ImageFormatError& e) {
            return e.what();
        }
        // Reached if nothing was thrown; the empty text then fails the prefix check.
        return "";
    };
    // Collects the reasons so that two codes sharing one text are noticed.
    std::set<std::string> reasons;
    // The codes run without gaps from the negative I/O errors through SPNG_OK, which is no error
    // and is skipped.
    for (int code = SPNG_IO_ERROR; code <= SPNG_ENOTFINAL; ++code) {
        if (code == SPNG_OK) {
            continue;
        }
        SCOPED_TRACE(spng_strerror(code));
        const std::string message = messageOf(code);
        // Must hold before the prefix is cut off, or the remainder would not be the reason.
        ASSERT_TRUE(message.starts_with(prefix)) << message;
        const std::string reason = message.substr(prefix.size());
        EXPECT_EQ(test::englishWords(reason), std::vector<std::string>{}) << reason;
        // The fallback text for unlisted codes is also Japanese, so the word check alone would not
        // reveal a code missing from the list.
        EXPECT_FALSE(reason.starts_with("不明なエラー")) << reason;
        EXPECT_TRUE(reasons.insert(reason).second) << "given twice: " << reason;
    }
    // One past the last known code stands for a future one; its number has to appear in the
    // message.
    EXPECT_EQ(messageOf(SPNG_ENOTFINAL + 1),
              prefix + "不明なエラーです (コード " + std::to_string(SPNG_ENOTFINAL + 1) + ")");
}

// A file is read a buffer at a time, not held; what validation finds must not depend on it,
// wherever a fault lies in the file, the signature, the header and every chunk before the image
// data included. What it reports as checked is the whole file.
TEST(PngImage, ValidatesFilesAsItValidatesBytes) {
    const Bytes noise = test::noisePng(520);  // about 1.1 MB: several read buffers
    // Guards the premise: if the noise compressed to less, the offsets 300000 and 700000 below
    // would no longer be sure to lie inside the stream.
    ASSERT_GT(noise.size(), size_t{1} << 20);
    Bytes crcPastFirstBuffer = noise;
    crcPastFirstBuffer[300000] ^= 1;
    // Holds two faults, damage at 300000 and a cut at 700000; both ways of reading must settle on
    // the same one.
    Bytes damagedThenCut = cut(crcPastFirstBuffer, 700000);
    // Distances again count from the end: noise.size() - 30 is byte 30, inside the header CRC at
    // 29 to 32. A cut to 20 bytes ends within the width and height fields.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"valid", noise},
        {"empty", {}},
        {"signature damaged", withByteFlipped(noise, noise.size() - 1)},
        {"header CRC", withByteFlipped(noise, noise.size() - 30)},
        {"cut in the header", cut(noise, 20)},
        {"image data damaged past the first buffer", crcPastFirstBuffer},
        {"end marker CRC", withByteFlipped(noise, 1)},
        {"cut in the image data", cut(noise, 700000)},
        {"damaged, then cut", damagedThenCut},
    };
    const test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns acceptance and refusal into one comparable string, so a stream accepted one way
        // and refused the other shows up as a difference.
        const auto outcome = [](const std::function<PngImage()>& validate) -> std::string {
            try {
                return "accepted, width " + std::to_string(validate().width());
            } catch (const ImageFormatError& e) {
                return e.what();
            }
        };
        const fs::path path = folder.write("file.png", c.bytes);
        CheckedFile checked;
        EXPECT_EQ(outcome([&] { return PngImage::validateFile(path, checked); }),
                  outcome([&] { return PngImage::validate(c.bytes); }));
        // An empty path means nothing was reported as checked. If something was, its size and CRC
        // must cover the whole file, not just the part read before a fault.
        if (!checked.path.empty()) {
            EXPECT_EQ(checked.path, path);
            EXPECT_EQ(checked.size, c.bytes.size());
            EXPECT_EQ(checked.crc, crc32Update(0, c.bytes));
        }
    }
}

TEST(PngImage, HoldsOneRowOfAnImageThatClaimsToBeHuge) {
    // The huge header again, with its first rows' data and an end marker, so that decoding starts.
    const Bytes shortData = test::pngFile({{"IHDR", test::ihdrData(65535, 65535, 16, 6)},
                                           {"IDAT", test::zlibCompress(scanlines(40, 65535 * 8))},
                                           {"IEND", {}}});
    // The first stream has no image data at all; the second has 40 of its 65535 rows, so decoding
    // can begin before the data runs out.
    for (const Bytes& bytes : {kHugeHeaderOnly, shortData}) {
        for (const auto& [decoderName, decode] : kDecoders) {
            SCOPED_TRACE(decoderName);
            // Reset right before decoding, since building the test streams makes far larger
            // allocations, and inside the loop so that each decoder is measured alone.
            g_largestAllocation = 0;
            EXPECT_THROW(decode(bytes), ImageFormatError);
            // One row of 65535 pixels at 8 bytes is 512 KiB.
            EXPECT_LE(g_largestAllocation.load(), size_t{1} << 20);
        }
    }

    // A real 8000 x 2000 image (64 MB as RGBA) is validated through one row buffer.
    const Bytes large =
        test::pngOfScanlines(test::ihdrData(8000, 2000, 8, 6), scanlines(2000, 8000 * 4));
    // Building the stream above took 2000 rows of 32001 bytes, about 64 MB, which must not count
    // against the decoder.
    g_largestAllocation = 0;
    EXPECT_EQ(PngImage::validate(large).width(), 8000u);
    EXPECT_LE(g_largestAllocation.load(), size_t{1} << 20);
}

TEST(PngImage, DecodeRgbaRefusesImagesOverItsLimit) {
    // One column more than 8192 x 8192. At 1 bit a pixel a row takes 1025 bytes, so the stream
    // stays small although its RGBA form would need about 268 MB.
    const Bytes large =
        test::pngOfScanlines(test::ihdrData(8193, 8192, 1, 0), scanlines(8192, 1025));
    // The limit belongs to decodeRgba: validation accepts the same stream.
    EXPECT_EQ(PngImage::validate(large).height(), 8192u);
    try {
        PngImage::decodeRgba(large);
        ADD_FAILURE() << "accepted";
    } catch (const ImageFormatError& e) {
        // The message has to name the image's size.
        EXPECT_NE(std::string(e.what()).find("8193 x 8192"), std::string::npos) << e.what();
    }
}

TEST(PngImage, DecodesToRgba) {
    // Both streams hold the same pixels, so the interlaced one must come out in normal row order.
    for (const Bytes* bytes : {&kPlain, &kInterlaced}) {
        const RgbaImage image = PngImage::decodeRgba(*bytes);
        EXPECT_EQ(image.width, 13u);
        EXPECT_EQ(image.height, 11u);
        EXPECT_EQ(image.pixels, kPattern);
    }

    // Palette entries with their tRNS alpha; 1-bit grey; 16-bit samples keep their high byte.
    const Bytes palette =
        test::pngOfScanlines(test::ihdrData(3, 1, 2, 3), {0, 0b00011000},
                             {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {0, 128}}});
    // The row byte holds the 2-bit indices 0, 1, 2 and two unused bits. tRNS covers the first two
    // entries with alpha 0 and 128; the third has none and becomes opaque.
    EXPECT_EQ(PngImage::decodeRgba(palette).pixels,
              (Bytes{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}));
    const Bytes grey = test::pngOfScanlines(test::ihdrData(2, 1, 1, 0), {0, 0b01000000});
    // The two leading bits are 0 and 1, which scale to black and to full white, 255 and not 1.
    EXPECT_EQ(PngImage::decodeRgba(grey).pixels, (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));
    const Bytes deep = test::pngOfScanlines(test::ihdrData(1, 1, 16, 2), {0, 1, 2, 3, 4, 5, 6});
    // The samples are 0x0102, 0x0304 and 0x0506, so the high bytes 1, 3 and 5 remain.
    EXPECT_EQ(PngImage::decodeRgba(deep).pixels, (Bytes{1, 3, 5, 255}));
}

TEST(PngImage, PreviewIsTheNearestNeighbourStretch) {
    // Covers shrinking, the original size, exact doubling, and shrinking one side while stretching
    // the other.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1},   {4, 3},  {13, 11},
                                                   {26, 22}, {7, 20}, {40, 2}};
    for (const Bytes* bytes : {&kPlain, &kInterlaced}) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            Bytes expected;
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    // Division rounds down, so the source position stays within 13 x 11. For a 4 x
                    // 3 preview, x = 3 and y = 2 give column 39 / 4 = 9 and row 22 / 3 = 7, hence
                    // byte (7 * 13 + 9) * 4 = 400.
                    const size_t at = ((y * 11 / height) * 13 + x * 13 / width) * 4;
                    expected.insert(expected.end(),
                                    kPattern.begin() + static_cast<std::ptrdiff_t>(at),
                                    kPattern.begin() + static_cast<std::ptrdiff_t>(at + 4));
                }
            }
            // The interlaced stream delivers its pixels in passes, yet must match the same
            // expected bytes as the plain one.
            const RgbaImage preview = PngImage::decodePreview(*bytes, width, height);
            EXPECT_EQ(preview.width, width);
            EXPECT_EQ(preview.height, height);
            EXPECT_EQ(preview.pixels, expected);
        }
    }
}

}  // namespace
}  // namespace kestrova
