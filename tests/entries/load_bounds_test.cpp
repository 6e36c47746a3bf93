// What loading may cost at most. Files that claim huge images, or many images, fail (or are
// validated) without the program ever holding more memory than a few rows of the image, and
// run-length decoding takes time linear in its input.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "../support/bmp_builder.h"
#include "../support/icon_builder.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "batch/list_file.h"
#include "entries/icon_size.h"
#include "entries/list_line.h"
#include "entries/list_lines.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator calls these hooks for every allocation, libspng's and zlib's
// included, which operator new alone would not see.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct HeapUse {
    int64_t peak = 0;     // most bytes held at once, counted from the start of the action
    int64_t largest = 0;  // the largest single allocation
};

#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> g_measuring{false};
std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_largest{0};

void raiseTo(std::atomic<int64_t>& value, int64_t candidate) {
    int64_t seen = value.load();
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

void onMalloc(const volatile void*, size_t size) {
    if (g_measuring) {
        const auto bytes = static_cast<int64_t>(size);
        raiseTo(g_peak, g_inUse += bytes);
        raiseTo(g_largest, bytes);
    }
}

void onFree(const volatile void* block) {
    if (g_measuring) {
        g_inUse -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
    }
}

HeapUse measureHeap(const std::function<void()>& action) {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    EXPECT_NE(installed, 0);
    g_inUse = 0;
    g_peak = 0;
    g_largest = 0;
    g_measuring = true;
    action();
    g_measuring = false;
    return {g_peak.load(), g_largest.load()};
}
#endif

constexpr int64_t kKiB = 1024;

// Files that claim far more than they hold, loaded as a batch run loads them. Each fails with an
// error and appends nothing, holding no more than `limit` bytes at any time.
TEST(LoadBounds, FilesClaimingHugeImagesFailHoldingAFewRowsAtMost) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measuring every allocation needs the sanitizer build (./test)";
#else
    const test::TempFolder folder;
    // 65535 x 65535 RGBA at 16 bits a channel (34 GB decoded, a row of 512 KiB) with the data of
    // 40 rows: validation decodes them row by row before it finds the rest missing.
    const int64_t rowBytes = 65535 * 8;
    const fs::path deepPng = folder.write(
        "deep_40_rows.png",
        test::pngFile({{"IHDR", test::ihdrData(65535, 65535, 16, 6)},
                       {"IDAT", test::zlibCompress(test::Bytes(40 * (rowBytes + 1), 0))},
                       {"IEND", {}}}));
    const fs::path corpus = KESTROVA_FUZZ_CORPUS;
    const struct {
        fs::path file;
        uintmax_t size;  // of the file, 0 when it does not matter
        int64_t limit;
    } cases[] = {
        // 32768 x 32769 at 32 bits: 4 GiB of pixels, refused before any is allocated.
        {corpus / "bmp/broken_huge_dimensions.bmp", 54, 16 * kKiB},
        {corpus / "bmp/broken_stride_times_height_wraps_32_bits.bmp", 54, 16 * kKiB},
        // 65535 images in a file with room for the directory entry of one.
        {corpus / "icon/count_65535_in_22_bytes.ico", 22, 16 * kKiB},
        // 65535 x 65535 RGBA at 16 bits: the header, and an empty IDAT without an end marker.
        {corpus / "png/huge_header_no_data.png", 45, 16 * kKiB},
        // 65535 x 65535 at 1 bit with 40 rows of 8 KiB: the check inflates through a 64 KiB
        // slice, with the inflater's own state beside it (ISA-L's, and zlib's, which checks
        // again a stream in which ISA-L's found a fault).
        {corpus / "png/broken_huge_image_40_rows.png", 0, 256 * kKiB},
        // libspng keeps the current and the previous row, Kestrova one more.
        {deepPng, 0, 4 * rowBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        if (c.size != 0) {
            EXPECT_EQ(fs::file_size(c.file), c.size);
        }
        EntryList list;
        const HeapUse use = measureHeap([&] {
            EXPECT_THROW(LoadImages({quotedListLine(utf8FromPath(c.file))}, list),
                         ImageFormatError);
        });
        EXPECT_EQ(list.count(), 0u);
        EXPECT_GT(use.peak, 0);  // the file's bytes at least: the hooks see the loading
        EXPECT_LE(use.peak, c.limit) << "largest single allocation " << use.largest;
    }
#endif
}

// Bitmap files that declare large images in a few bytes, as headers without rows (the rows a
// file lacks are 0, black or palette entry 0, so every pixel takes the key colour of modes 0 and
// 1 and is made transparent: the most work for each mode). Loaded and written as a batch run
// does, each holds at most twice its image at 32 bits (the source and one copy) and its 1-bit
// mask, whatever its depth and mode: the bound that, at the pixel limit, keeps a run within 2
// x 256 MiB (bench/bombs measures the limit itself, in a release build).
TEST(LoadBounds, DeclaredImagesHoldTwoImagesAtMostAtEveryDepthAndMode) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measuring every allocation needs the sanitizer build (./test)";
#else
    const test::TempFolder folder;
    // A colour square above its mask square (which modes 2 and 3 use), and rows as wide as a
    // side may be.
    const struct {
        const char* name;
        int32_t width;
        int32_t height;
    } shapes[] = {{"stacked", 1024, 2 * 1024}, {"wide", 65535, 32}};
    for (const auto& shape : shapes) {
        const int64_t image = int64_t{4} * shape.width * shape.height;
        const int64_t bound = 2 * image + image / 32 + 1024 * kKiB;
        for (const int bits : {1, 4, 8, 16, 24, 32}) {
            BmpBuilder builder{
                .width = shape.width, .height = shape.height, .bits = static_cast<uint16_t>(bits)};
            if (bits <= 8) {
                builder.coloursUsed = 1;
                builder.palette = {kBlack};
            }
            const std::string name = std::string(shape.name) + "_" + std::to_string(bits) + ".bmp";
            const fs::path source = folder.write(name, builder.build());
            // Mode 1 keys black; an entry without a mask in mode 2 fails once its XOR rows are
            // written, which costs what writing them costs.
            for (const char* mode : {"0", "1,0", "2", "3", "4"}) {
                SCOPED_TRACE(name + " mode " + mode);
                const std::string line = quotedListLine(utf8FromPath(source)) + "," + mode;
                const fs::path icon = folder.path() / "bomb.ico";
                const HeapUse use = measureHeap([&] {
                    try {
                        EntryList list;
                        LoadImages({line}, list);
                        MakeIcon(list, icon, {});
                    } catch (const StreamReadError&) {
                        EXPECT_EQ(std::string(mode), "2");
                        EXPECT_NE(std::string(shape.name), "stacked");
                    }
                });
                EXPECT_LE(use.peak, bound) << "largest single allocation " << use.largest;
            }
        }
    }
#endif
}

// Writes `bytes` at `offset` of an existing file; what lies before them and was never written
// stays a hole of the file.
[[maybe_unused]] void writeAt(const fs::path& file, uint64_t offset,
                              std::span<const uint8_t> bytes) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(static_cast<std::streamoff>(offset));
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

// Sources of 2 GiB whose headers place an image of 16 x 16 pixels at their start (the rest a
// hole) or behind a hole at their end. Loading reads the headers and the image and nothing else:
// it costs what the image costs, not 2 GiB.
TEST(LoadBounds, LargeSparseSourcesCostWhatTheirImagesCost) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measuring every allocation needs the sanitizer build (./test)";
#else
    const test::TempFolder folder;
    constexpr uint64_t kSize = uint64_t{2} << 30;
    BmpBuilder builder{.width = 16, .height = 16, .bits = 24};
    builder.pixels.assign(16 * 16 * 3, 0x5A);
    const std::vector<uint8_t> bmp = builder.build();
    const size_t rows = builder.pixels.size();
    builder.pixelOffset = static_cast<uint32_t>(kSize - rows);
    const std::vector<uint8_t> bmpAtEnd = builder.build();

    EntryList small;
    int counter = 0;
    loadSource(bmp, {"small.bmp", "4"}, small, counter);
    const std::vector<uint8_t> ico = buildIcon(small);
    // One image: its directory entry's offset is the last field of the first 22 bytes.
    const size_t image = ico.size() - 22;
    std::vector<uint8_t> icoHead(ico.begin(), ico.begin() + 22);
    const auto imageAt = static_cast<uint32_t>(kSize - image);
    for (int i = 0; i < 4; ++i) {
        icoHead[18 + i] = static_cast<uint8_t>(imageAt >> (8 * i));
    }

    const struct {
        const char* name;
        std::span<const uint8_t> head;
        std::span<const uint8_t> tail;  // written at the end of the file
    } cases[] = {
        {"start.bmp", bmp, {}},
        {"end.bmp", std::span(bmpAtEnd).first(bmpAtEnd.size() - rows),
         std::span(bmpAtEnd).last(rows)},
        {"start.ico", ico, {}},
        {"end.ico", icoHead, std::span(ico).last(image)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder.write(c.name, c.head);
        fs::resize_file(source, kSize - c.tail.size());
        if (!c.tail.empty()) {
            writeAt(source, kSize - c.tail.size(), c.tail);
        }
        ASSERT_EQ(fs::file_size(source), kSize);
        EntryList list;
        const HeapUse use =
            measureHeap([&] { LoadImages({quotedListLine(utf8FromPath(source))}, list); });
        EXPECT_EQ(list.count(), 1u);
        EXPECT_EQ(GetData(list, 0).Bitmap.pixels().size(), rows);
        EXPECT_LE(use.peak, 64 * kKiB) << "largest single allocation " << use.largest;
        fs::remove(source);
    }
#endif
}

// A list costs its text: no line is copied or kept, so lines of one letter, or of none, cost
// nothing beside it (a string for each of half a million lines would take 16 MiB more). The
// list is read and loaded as a batch run reads and loads it.
TEST(LoadBounds, ListsCostTheirTextAndNothingALine) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measuring every allocation needs the sanitizer build (./test)";
#else
    const test::TempFolder folder;
    constexpr size_t kListBytes = size_t{1} << 20;
    for (const std::string_view line : {"\n", "a\n", "\"missing.bmp\",1\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(line));
        std::vector<uint8_t> text;
        while (text.size() + line.size() <= kListBytes) {
            text.insert(text.end(), line.begin(), line.end());
        }
        const fs::path list = folder.write("list.lst", text);
        const HeapUse use = measureHeap([&] {
            const std::string listText = readListFile(list);
            EntryList entries;
            LoadImages(ListLines::ofText(listText), entries);
            EXPECT_EQ(entries.count(), 0u);
        });
        EXPECT_LE(use.peak, static_cast<int64_t>(2 * text.size()) + 1024 * kKiB)
            << "largest single allocation " << use.largest;
    }
#endif
}

// A list that names an icon of 65535 images again and again ends at its second line, whose first
// image would be the 65536th of the icon: the run holds what 65535 entries and the few sources
// read ahead take, not what the list's lines would (1.4 GiB for 48 of them).
TEST(LoadBounds, TheLineThatPassesTheImageLimitEndsTheList) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measuring every allocation needs the sanitizer build (./test)";
#else
    const test::TempFolder folder;
    test::IconBuilder builder;
    for (size_t i = 0; i < kMaxIconImages; ++i) {
        builder.addDib(test::Dib(1, 1), 1);
    }
    const std::string icon = utf8FromPath(folder.write("many.ico", builder.build()));
    const std::vector<std::string> lines(48, quotedListLine(icon));
    EntryList list;
    std::string message;
    const HeapUse use = measureHeap([&] {
        try {
            LoadImages(lines, list);
        } catch (const ImageFormatError& e) {
            message = e.what();
        }
    });
    EXPECT_EQ(message,
              "ファイル \"" + icon +
                  "\" を読み込めません。画像 1: アイコンに入れられる画像は 65535 個までです");
    EXPECT_EQ(list.count(), kMaxIconImages);
    EXPECT_LE(use.peak, 128 * 1024 * kKiB) << "largest single allocation " << use.largest;

    // Added to the full list, as the window adds files, a PNG file is refused, named.
    const std::string png = utf8FromPath(folder.write("one.png", test::makePng(1, 1)));
    try {
        LoadImages({quotedListLine(png)}, list);
        ADD_FAILURE() << "no error";
    } catch (const ImageFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル \"" + png +
                                             "\" を読み込めません。アイコンに入れられる画像は "
                                             "65535 個までです");
    }
    EXPECT_EQ(list.count(), kMaxIconImages);
#endif
}

// A run-length encoded bitmap 1024 pixels wide with `rows` rows. Every row holds the codes that
// do the most work for their bytes: runs of 255 reaching past the right edge, a literal of 255,
// a delta to the right, an end of line.
std::vector<uint8_t> rleBitmap(int32_t rows) {
    std::vector<uint8_t> codes;
    for (int32_t y = 0; y < rows; ++y) {
        for (int run = 0; run < 5; ++run) {
            codes.insert(codes.end(), {255, static_cast<uint8_t>(run)});
        }
        codes.insert(codes.end(), {0, 255});
        for (int i = 0; i < 255; ++i) {
            codes.push_back(static_cast<uint8_t>(i));
        }
        codes.push_back(0);  // a literal is padded to an even length
        codes.insert(codes.end(), {0, 2, 255, 0, 0, 0});
    }
    codes.insert(codes.end(), {0, 1});
    BmpBuilder builder{.width = 1024, .height = rows, .bits = 8, .compression = 1};
    builder.pixels = std::move(codes);
    return builder.build();
}

double fastestDecodeSeconds(const std::vector<uint8_t>& file) {
    double fastest = 1e9;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::clock_t start = std::clock();
        const Bitmap bitmap = decodeBmp(file);
        const std::clock_t end = std::clock();
        EXPECT_EQ(bitmap.width(), 1024);
        fastest = std::min(fastest, static_cast<double>(end - start) / CLOCKS_PER_SEC);
    }
    return fastest;
}

// Every code of a run-length encoded bitmap costs at most its 255 pixels, so four times the input
// takes about four times the processor time (the image grows with it). Work that grew with the
// square of the input would take sixteen times as long. The fastest of five runs each, and a
// bound of ten times, leave room for a busy machine.
TEST(LoadBounds, RunLengthDecodingTimeIsLinearInTheInput) {
    const std::vector<uint8_t> small = rleBitmap(512);
    const std::vector<uint8_t> large = rleBitmap(4 * 512);
    ASSERT_GT(large.size(), 3 * small.size());
    const double smallSeconds = fastestDecodeSeconds(small);
    const double largeSeconds = fastestDecodeSeconds(large);
    EXPECT_LT(largeSeconds, 10 * std::max(smallSeconds, 1e-3))
        << small.size() << " bytes: " << smallSeconds << " s, " << large.size()
        << " bytes: " << largeSeconds << " s";
}

}  // namespace
}  // namespace kestrova
