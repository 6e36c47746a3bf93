/*
 * Checks which entries LoadImages appends for the lines of a list, and what is left in the list
 * when a source fails. Each test writes its sources into the fixture's temporary folder, names
 * them in quoted lines, loads them and compares the entries that GetData returns with what was
 * written. Tests of failures pass in their own EntryList, because a list returned by value would
 * be lost with the exception. They put a good file before and behind the bad one, so a count of 1
 * shows both that the earlier entry was kept and that loading stopped.
 */
#include "entries/load_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/file_error_message.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "os/file_io.h"
#include "os/native_file.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A valid 3 x 2 RGBA PNG file.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D,
    0x74, 0x66, 0x1A, 0x00, 0x00, 0x00, 0x1D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xE0,
    0x12, 0x91, 0xFB, 0x7F, 0x82, 0x81, 0xA1, 0x81, 0x4B, 0x44, 0xEE, 0x3F, 0x23, 0x97, 0x88,
    0xDC, 0x7F, 0x06, 0x28, 0x00, 0x00, 0x52, 0x1A, 0x04, 0xFB, 0x8D, 0x36, 0xE2, 0x34, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// A bitmap whose pixel values differ from row to row and column to column, with a full table.
Bitmap patterned(int32_t width, int32_t height, int bits,
                 std::optional<ColourMasks> masks = std::nullopt) {
    Bitmap bitmap(width, height, bits, masks);
    // Only depths up to 8 bits have a table. The factor is odd, so the products stay distinct
    // modulo 2^24 and no two palette entries are equal: entry 1 is 0x010203, entry 255 is
    // 0x0100FD. A lost or shifted entry therefore shows up in a comparison.
    if (bits <= 8) {
        std::vector<Colour> table(size_t{1} << bits);
        for (size_t i = 0; i < table.size(); ++i) {
            table[i] = static_cast<Colour>(i * 0x010203) & 0xFFFFFF;
        }
        bitmap.setPalette(table);
    }
    // 32 bits need a case of their own, since shifting a 32-bit 1 by 32 is undefined. At 4 bits
    // the mask is 15, at 24 bits 0xFFFFFF.
    const uint32_t valueMask = bits == 32 ? 0xFFFFFFFF : (1u << bits) - 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Odd factors keep neighbours different even after masking to one bit. In the 5 x 10
            // 1-bit image, a pixel and the one 5 rows below differ by 5 * 13 = 65, an odd number,
            // so the upper and lower squares are inverses and swapping them would be noticed.
            bitmap.setPixelValue(x, y, static_cast<uint32_t>(x * 7 + y * 13 + 1) & valueMask);
        }
    }
    return bitmap;
}

// A BMP file with declared colour masks (compression 3), which the serialiser writes only for
// 5-6-5 images.
std::vector<uint8_t> bmpWithMasks(int32_t width, int32_t height, int bits, ColourMasks masks) {
    // Rows are counted with their padding. A 4 x 8 image at 32 bits has 8 rows of 16 bytes, 128 in
    // all, which makes a file of 66 + 128 = 194 bytes.
    const size_t rows = stride(width, bits) * static_cast<size_t>(height);
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u8('B');
    w.u8('M');
    w.u32le(static_cast<uint32_t>(14 + 40 + 12 + rows));
    w.u32le(0);
    // The pixels start behind the file header (14 bytes), the info header (40) and the three masks
    // (12), at byte 66. The masks must be written between header and rows for this offset to hold.
    w.u32le(14 + 40 + 12);
    w.u32le(40);
    w.i32le(width);
    w.i32le(height);
    w.u16le(1);
    w.u16le(static_cast<uint16_t>(bits));
    w.u32le(3);
    w.u32le(static_cast<uint32_t>(rows));
    // Fills up the 40-byte info header: the fields from its size to the size of the rows take 24
    // bytes, and 16 remain.
    w.zeros(16);
    w.u32le(masks.red);
    w.u32le(masks.green);
    w.u32le(masks.blue);
    w.zeros(rows);
    return out;
}

// The quotes keep a path with blanks together as field 0. Callers append further fields, such as
// ",1,255", behind the closing quote.
std::string quoted(const fs::path& path) {
    return "\"" + utf8FromPath(path) + "\"";
}

// GoogleTest constructs a new fixture object for each test, so each gets its own folder object and
// tests may reuse file names such as good.bmp.
class LoadImagesTest : public ::testing::Test {
  protected:
    fs::path writeBmp(const std::string& name, const Bitmap& bitmap) {
        return m_folder.write(name, serialiseBmp(bitmap));
    }
    fs::path writeText(const std::string& name, const std::string& text) {
        return m_folder.write(
            name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // Loads with the default options into an empty list. An exception passes through and the
    // entries loaded before it are lost, so tests that look at the list after an error call
    // LoadImages themselves.
    EntryList load(const std::vector<std::string>& lines) {
        EntryList list;
        LoadImages(lines, list);
        return list;
    }

    test::TempFolder m_folder;
};

// The cases pin down when an image counts as stacked: when its height holds its width exactly
// twice, leaving out the remainder. 47 / 16 gives 2 and splits, while 48 / 16 gives 3 and 31 / 16
// gives 1, and both stay whole. A split image gets tmAlpha at 24 and 32 bits and tmMask below; a
// whole one gets tmCorner.
TEST_F(LoadImagesTest, StackedImagesSplitIntoImageAndMask) {
    const struct {
        const char* name;
        int32_t width, height;
        int bits;
        std::optional<ColourMasks> masks;
        bool stacked;
        int16_t mode;
    } cases[] = {
        {"16x32 24-bit", 16, 32, 24, {}, true, tmAlpha},
        {"16x32 32-bit", 16, 32, 32, {}, true, tmAlpha},
        {"16x32 8-bit", 16, 32, 8, {}, true, tmMask},
        {"16x32 5-6-5", 16, 32, 16, kMasks565, true, tmMask},
        {"16x32 5-5-5", 16, 32, 16, {}, true, tmMask},
        {"5x10 1-bit", 5, 10, 1, {}, true, tmMask},
        {"16x47 24-bit", 16, 47, 24, {}, true, tmAlpha},
        {"16x48 24-bit", 16, 48, 24, {}, false, tmCorner},
        {"32x32 24-bit", 32, 32, 24, {}, false, tmCorner},
        {"16x31 4-bit", 16, 31, 4, {}, false, tmCorner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = patterned(c.width, c.height, c.bits, c.masks);
        // Each case overwrites the same file, which works because every load reads it again.
        const fs::path path = writeBmp("s.bmp", source);
        EntryList list = load({quoted(path)});
        ASSERT_EQ(list.count(), 1u);
        const TDataStruct& e = GetData(list, 0);
        EXPECT_EQ(list.name(0), "s.bmp");
        EXPECT_EQ(e.FileName, utf8FromPath(path));
        EXPECT_EQ(e.DataType, kBitmapEntry);
        EXPECT_EQ(e.TransMode, c.mode);
        EXPECT_EQ(e.Corner, 0);
        EXPECT_EQ(e.TransColor, kTeal);
        EXPECT_EQ(e.MaskSize, 0);
        EXPECT_EQ(e.ColorBits, 0);
        EXPECT_TRUE(e.PngData.empty());
        // An image that is not split must come back unchanged, with its depth, table and masks,
        // and without a mask bitmap.
        if (!c.stacked) {
            EXPECT_EQ(e.Bitmap, source);
            EXPECT_TRUE(e.Mask.empty());
            continue;
        }
        const int32_t w = c.width;
        // The mask half is not reduced to one bit: both halves keep the depth, colour masks and
        // palette of the source.
        for (const Bitmap* part : {&e.Bitmap, &e.Mask}) {
            EXPECT_EQ(part->width(), w);
            EXPECT_EQ(part->height(), w);
            EXPECT_EQ(part->bitCount(), c.bits);
            EXPECT_EQ(part->masks(), source.masks());
            EXPECT_EQ(part->palette(), source.palette());
        }
        // Row y of the mask is row y + w of the source. In the 16 x 47 image rows 0 to 15 are the
        // picture and 16 to 31 the mask; the remaining 15 rows belong to neither half.
        for (int32_t y = 0; y < w; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                ASSERT_EQ(e.Bitmap.pixelValue(x, y), source.pixelValue(x, y));
                ASSERT_EQ(e.Mask.pixelValue(x, y), source.pixelValue(x, y + w));
            }
        }
    }
}

// Field 1 chooses the mode; field 2 is read as a corner in mode 0 and as a colour in mode 1. Modes
// and corners keep the low 16 bits: 65538 is 65536 + 2 and gives 2, 70000 - 65536 gives 4464. A
// mode of -1 or one that is no number falls back to tmCorner, whereas a corner of -1 is kept. As a
// colour, -5 becomes 0xFFFFFFFB, and text that is no number leaves teal.
TEST_F(LoadImagesTest, FieldsOneAndTwo) {
    const struct {
        const char* fields;
        int16_t mode;
        int16_t corner;
        Colour colour;
    } cases[] = {
        {"", tmCorner, 0, kTeal},
        {",-1", tmCorner, 0, kTeal},
        {",abc", tmCorner, 0, kTeal},
        {",", tmCorner, 0, kTeal},
        {",7", 7, 0, kTeal},
        {",x3", 3, 0, kTeal},
        {",65538", 2, 0, kTeal},       // the low 16 bits
        {",32768", -32768, 0, kTeal},  // low 16 bits that read as negative
        {",0,2", tmCorner, 2, kTeal},
        {",0,-1", tmCorner, -1, kTeal},
        {",0,70000", tmCorner, 4464, kTeal},
        {",0,junk", tmCorner, 0, kTeal},
        {",,3", tmCorner, 3, kTeal},  // an empty field 1 keeps tmCorner
        {",1,-5", tmColor, 0, 0xFFFFFFFB},
        {",1,$FF", tmColor, 0, 0x0000FF},
        {",1,junk", tmColor, 0, kTeal},
        {",1", tmColor, 0, kTeal},
        {",2,5", tmMask, 0, kTeal},  // field 2 means nothing in modes 2 to 4
        {",3,$FF", tmAlpha, 0, kTeal},
        {",4,1", tmOriginal, 0, kTeal},
    };
    // A square image is not split, so its default mode is tmCorner and its mask stays empty even
    // where a line asks for tmMask.
    const fs::path path = writeBmp("p.bmp", patterned(8, 8, 24));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        EntryList list = load({quoted(path) + c.fields});
        ASSERT_EQ(list.count(), 1u);
        const TDataStruct& e = GetData(list, 0);
        EXPECT_EQ(e.TransMode, c.mode);
        EXPECT_EQ(e.Corner, c.corner);
        EXPECT_EQ(e.TransColor, c.colour);
        EXPECT_TRUE(e.Mask.empty());
    }
}

// Seven lines that yield nothing stand before one that loads, so the test also shows that passing
// over a line does not end the list.
TEST_F(LoadImagesTest, PassesOverLinesWithoutALoadableSource) {
    const Bitmap bitmap = patterned(4, 4, 8);
    const fs::path good = writeBmp("good.bmp", bitmap);
    // These files hold valid bitmap data. Only the extension, or the missing quotes around the
    // blank, can be the reason that their lines are passed over.
    writeBmp("picture.jpg", bitmap);
    writeBmp("noextension", bitmap);
    writeBmp("with blank.bmp", bitmap);
    fs::create_directories(m_folder.path() / "folder.bmp");
    const std::string dir = utf8FromPath(m_folder.path());
    const std::vector<std::string> lines = {
        "",
        " \t ",
        quoted(m_folder.path() / "missing.bmp"),
        quoted(m_folder.path() / "folder.bmp"),
        quoted(m_folder.path() / "picture.jpg"),
        quoted(m_folder.path() / "noextension"),
        dir + "/with blank.bmp",  // unquoted: field 0 ends at the blank
        quoted(good) + ",1",
    };
    EntryList list = load(lines);
    ASSERT_EQ(list.count(), 1u);
    // Only the last line has a field 1, so this mode proves that the entry came from it.
    EXPECT_EQ(GetData(list, 0).TransMode, tmColor);
}

// Runs `step` as a user whom permissions hold back. Root passes every permission check, so as
// root the step runs under the identity of "nobody" (the saved identity brings root back).
void withoutPrivileges(const std::function<void()>& step) {
#ifdef _WIN32
    step();
#else
    if (geteuid() != 0) {
        step();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // A failed ASSERT returns from this function, so the step never runs with root's rights by
    // mistake.
    ASSERT_EQ(seteuid(kNobody), 0);
    // The step is expected to throw in some cases. Without restoring the identity here, the rest
    // of the test process would go on as "nobody". The exception is thrown on because the caller
    // reads its message.
    try {
        step();
    } catch (...) {
        EXPECT_EQ(seteuid(0), 0);
        throw;
    }
    EXPECT_EQ(seteuid(0), 0);
#endif
}

// Only a path that leads to nothing is passed over like a missing file. A path that may name a
// file but that the system cannot look at ends loading as a file that cannot be opened does,
// naming it and giving the system's reason.
TEST_F(LoadImagesTest, SourcesThatCannotBeLookedAtAreErrorsMissingOnesAreNot) {
    const fs::path good = writeBmp("good.bmp", patterned(4, 4, 8));
    fs::create_directories(m_folder.path() / "folder.bmp");
    fs::create_directories(m_folder.path() / "locked");
    // Has to be written before the permissions of its folder are taken away further down.
    const fs::path locked = writeBmp("locked/inside.bmp", patterned(4, 4, 8));
    const struct {
        const char* name;
        fs::path source;
        std::optional<std::errc> error;  // none: passed over
        bool posixOnly;
    } cases[] = {
        {"missing", m_folder.path() / "missing.bmp", {}, false},
        // A file where a folder should be: no file can exist there.
        {"a file on the way", good / "inside.bmp", {}, false},
        {"folder", m_folder.path() / "folder.bmp", {}, false},
        {"loop of links", m_folder.path() / "loop.bmp", std::errc::too_many_symbolic_link_levels,
         true},
        {"name too long", m_folder.path() / (std::string(300, 'n') + ".bmp"),
         std::errc::filename_too_long, true},
        {"folder that may not be searched", locked, std::errc::permission_denied, true},
    };
#ifdef _WIN32
    // Links need a privilege on Windows, and its errors for the rest are others.
    const bool posix = false;
#else
    const bool posix = true;
    // The relative target is resolved in the link's own folder, so the link leads back to itself
    // and following it never ends.
    fs::create_symlink("loop.bmp", m_folder.path() / "loop.bmp");
    fs::permissions(m_folder.path() / "locked", fs::perms::none);
#endif
    for (const auto& c : cases) {
        if (c.posixOnly && !posix) {
            continue;
        }
        SCOPED_TRACE(c.name);
        EntryList list;
        // messageOf encloses withoutPrivileges, so by the time the message is caught the former
        // identity is already back.
        const std::string message = test::messageOf([&] {
            withoutPrivileges([&] {
                LoadImages({quoted(good), quoted(c.source), quoted(good)}, list);
            });
        });
        if (!c.error) {
            EXPECT_EQ(message, "(no error)");
            // Two entries mean that the good file behind the source was loaded too: the source was
            // passed over and loading went on.
            EXPECT_EQ(list.count(), 2u);
            continue;
        }
        EXPECT_EQ(message, "ファイル \"" + utf8FromPath(c.source) + "\" を開けません。" +
                               errorText(std::make_error_code(*c.error)));
        EXPECT_EQ(list.count(), 1u);
    }
    // With no permissions left, an owner other than root could neither list nor empty the folder,
    // and the temporary tree could not be removed.
    fs::permissions(m_folder.path() / "locked", fs::perms::owner_all);
}

TEST_F(LoadImagesTest, ExtensionsAreCaseInsensitiveAndEachLineGetsItsOwnEntry) {
    const Bitmap bitmap = patterned(4, 4, 24);
    // A braced list is evaluated from left to right, so c.BMP exists before the last line names it
    // again without fields.
    const std::vector<std::string> lines = {
        quoted(writeBmp("a.Bmp", bitmap)),
        quoted(writeBmp("b.bmp", bitmap)),
        quoted(writeBmp("c.BMP", bitmap)) + ",1,255",
        quoted(m_folder.path() / "c.BMP"),
    };
    EntryList list = load(lines);
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.name(0), "a.Bmp");
    EXPECT_EQ(list.name(2), "c.BMP");
    EXPECT_EQ(list.name(3), "c.BMP");
    // The two lines naming c.BMP differ only in their fields. The colour 255 of the first must not
    // carry over to the second, which keeps teal.
    EXPECT_EQ(GetData(list, 2).TransColor, 0x0000FFu);
    EXPECT_EQ(GetData(list, 3).TransColor, kTeal);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GetData(list, i).Bitmap, bitmap);
    }
    EXPECT_NE(&GetData(list, 2).Bitmap, &GetData(list, 3).Bitmap);
}

// The failures range from files that cannot be decoded to bitmaps whose colour masks are refused.
// The PNG cut after 40 bytes has its signature and its whole IHDR chunk (33 bytes) but ends within
// the type of the next chunk.
TEST_F(LoadImagesTest, TheFirstErrorEndsLoadingAndKeepsEarlierEntries) {
    const std::string notBmp = "this is no bitmap";
    const struct {
        const char* name;
        std::vector<uint8_t> content;
        const char* reason;  // part of the message, besides the file's path
    } cases[] = {
        {"empty.bmp", {}, ""},
        {"text.bmp", std::vector<uint8_t>(notBmp.begin(), notBmp.end()), ""},
        {"stacked32.bmp", bmpWithMasks(4, 8, 32, {0xFF, 0xFF00, 0xFF0000}),
         "画像フォーマットが不正です"},
        // Layouts no icon can hold are refused while loading, stacked or not.
        {"plain444.bmp", bmpWithMasks(4, 4, 16, {0x0F00, 0x00F0, 0x000F}),
         "画像フォーマットが不正です"},
        {"broken.png", std::vector<uint8_t>(kPng.begin(), kPng.begin() + 40), ""},
    };
    const fs::path good = writeBmp("good.bmp", patterned(4, 4, 24));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = m_folder.write(c.name, c.content);
        EntryList list;
        try {
            LoadImages({quoted(good), quoted(bad), quoted(good)}, list);
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& e) {
            // The message has to name the failing file, not the good one loaded before it.
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + utf8FromPath(bad) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("読み込めません"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(list.count(), 1u);
    }
}

TEST_F(LoadImagesTest, PngFiles) {
    const fs::path png = m_folder.write("t.png", kPng);
    const fs::path upper = m_folder.write("u.PNG", kPng);
    // The fields of the first line ask for mode 1 and colour 255. A PNG entry takes neither: it
    // gets tmOriginal and teal, as checked below.
    EntryList list = load({quoted(png) + ",1,255", quoted(upper)});
    ASSERT_EQ(list.count(), 2u);
    // Without an icon file before them in the call, both are numbered 1.
    EXPECT_EQ(list.name(0), "t.png(#001)");
    EXPECT_EQ(list.name(1), "u.PNG(#001)");
    const TDataStruct& e = GetData(list, 0);
    EXPECT_EQ(e.DataType, kPngEntry);
    EXPECT_EQ(e.FileName, utf8FromPath(png));
    EXPECT_EQ(e.TransMode, tmOriginal);
    EXPECT_EQ(e.Corner, 0);
    EXPECT_EQ(e.TransColor, kTeal);
    EXPECT_EQ(e.Width, 3);
    EXPECT_EQ(e.Height, 2);
    EXPECT_EQ(e.ColorBits, 32);
    EXPECT_EQ(e.MaskSize, 0);
    // The entry keeps the file byte for byte and has no decoded bitmap or mask; its width, height
    // and depth (four channels of 8 bits) describe the PNG image.
    EXPECT_EQ(e.PngData, kPng);
    EXPECT_EQ(e.Png.width(), 3u);
    EXPECT_TRUE(e.Bitmap.empty());
    EXPECT_TRUE(e.Mask.empty());
}

// Source files are read, decoded and validated by worker threads, and large PNG files left in
// place where asked; what the call reports and keeps must not depend on how many threads there
// are, which of them got to a file first, nor on where the bytes are kept.
TEST_F(LoadImagesTest, WorkerThreadsLeaveTheFirstErrorAndTheOrderAsTheyWere) {
    // Must be large enough for kLeaveLargeInPlace to apply, or the check of bytes.file() at the
    // end of the test fails.
    const std::vector<uint8_t> largeBytes = test::noisePng(520);
    const fs::path large = m_folder.write("large.png", largeBytes);
    const fs::path png = m_folder.write("good.png", kPng);
    const fs::path bmp = writeBmp("good.bmp", patterned(4, 4, 24));
    const fs::path emptyBmp = m_folder.write("empty.bmp", std::vector<uint8_t>{});
    const fs::path cutPng =
        m_folder.write("cut.png", std::vector<uint8_t>(kPng.begin(), kPng.begin() + 40));
    std::vector<uint8_t> damaged = kPng;
    // The image data lie at bytes 41 to 69. Changing one bit there leaves the length and the chunk
    // structure intact, so this fault differs from that of the cut file.
    damaged[50] ^= 1;  // inside the image data: a CRC error
    const fs::path damagedPng = m_folder.write("damaged.png", damaged);
    const fs::path missing = m_folder.path() / "missing.png";
    // Three bytes end within the 6-byte header of an icon file.
    const fs::path cutIcon = m_folder.write("cut.ico", std::vector<uint8_t>{0, 0, 1});

    // `kept` counts the entries made before the failing source. Without an error it includes the
    // large file added to each case: seven sources less the missing one, plus that file, make 7.
    const struct {
        const char* name;
        std::vector<fs::path> sources;
        fs::path failing;  // empty: no error
        size_t kept;
    } cases[] = {
        {"bitmap error before a broken PNG", {png, png, emptyBmp, cutPng, png}, emptyBmp, 2},
        {"first of two broken PNGs", {bmp, damagedPng, png, cutPng}, damagedPng, 1},
        {"broken PNG last", {png, png, png, bmp, png, damagedPng}, damagedPng, 5},
        {"broken PNG first of PNGs only", {damagedPng, png, png, cutPng, png}, damagedPng, 0},
        {"no error", {png, missing, bmp, large, png, bmp, png}, {}, 7},
        {"broken PNG after a large one", {large, bmp, damagedPng, png}, damagedPng, 2},
        {"broken icon file before a broken PNG", {bmp, png, cutIcon, damagedPng}, cutIcon, 2},
        {"broken PNG before a broken bitmap", {png, cutPng, bmp, emptyBmp}, cutPng, 1},
    };
    // The case's lines, the large file named last so that every case has a file left in place.
    const auto linesOf = [&](const std::vector<fs::path>& sources) {
        std::vector<std::string> lines;
        for (const fs::path& source : sources) {
            lines.push_back(quoted(source));
        }
        // In a case that fails, this file lies behind the failing source, so it must not appear in
        // the list even if a worker finished it first.
        lines.push_back(quoted(large));
        return lines;
    };
    // Every case runs with each number of workers and both ways of keeping PNG data. 16 workers
    // are more than the eight lines of the longest case.
    for (const size_t workers : {0, 1, 3, 16}) {
        for (const auto access : {PngFileAccess::kHold, PngFileAccess::kLeaveLargeInPlace}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(access == PngFileAccess::kHold ? "held" : "left in place");
                SCOPED_TRACE(std::to_string(workers) + " workers");
                const std::vector<std::string> lines = linesOf(c.sources);
                LoadOptions options;
                options.pngAccess = access;
                options.workers = workers;
                EntryList list;
                try {
                    LoadImages(lines, list, options);
                    EXPECT_TRUE(c.failing.empty()) << "no error";
                } catch (const ImageFormatError& e) {
                    EXPECT_NE(std::string(e.what()).find("\"" + utf8FromPath(c.failing) + "\""),
                              std::string::npos)
                        << e.what();
                }
                // Ends the test on a wrong count, since the loop below indexes the list up to
                // `kept`.
                ASSERT_EQ(list.count(), c.kept);
                size_t entry = 0;
                for (const fs::path& source : c.sources) {
                    // Sources from the failing one on have no entry, and neither has the missing
                    // file. `entry` does not advance for it, so in the case without an error the
                    // bitmap named third is compared with entry 1.
                    if (entry == c.kept || source == missing) {
                        continue;
                    }
                    EXPECT_EQ(GetData(list, entry).FileName, utf8FromPath(source));
                    // Held data are compared with the bytes written; data left in place must
                    // instead refer to the source file itself, with the same byte count.
                    if (source == large) {
                        const SharedBytes& bytes = GetData(list, entry).PngData;
                        EXPECT_EQ(bytes.byteCount(), largeBytes.size());
                        if (access == PngFileAccess::kHold) {
                            EXPECT_EQ(bytes, SharedBytes(largeBytes));
                        } else {
                            ASSERT_NE(bytes.file(), nullptr);
                            EXPECT_EQ(bytes.file()->path, large);
                        }
                    }
                    ++entry;
                }
            }
        }
    }
}

// Both files are loaded in one call: the icon's images take numbers 1 to 3 and the PNG file
// continues with 4, where it would be 1 on its own.
TEST_F(LoadImagesTest, PngFilesAreNumberedAfterTheImagesOfAnIconFile) {
    EntryList icon;
    for (const int32_t size : {16, 32, 48}) {
        TDataStruct entry;
        // Only the bitmap is set; the other fields of the entry keep their defaults.
        entry.Bitmap = patterned(size, size, 8);
        AddData(icon, "image", std::move(entry));
    }
    const fs::path ico = m_folder.path() / "three.ico";
    MakeIcon(icon, ico);
    const fs::path png = m_folder.write("after.png", kPng);
    EntryList list = load({quoted(ico), quoted(png)});
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.name(0), "three.ico(#001)");
    EXPECT_EQ(list.name(2), "three.ico(#003)");
    EXPECT_EQ(list.name(3), "after.png(#004)");
}

}  // namespace
}  // namespace kestrova
