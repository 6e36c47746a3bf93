#include "icon/make_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../support/icon_bytes.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::u16At;
using test::u32At;

// Leaves pixels and palette as Bitmap creates them, since these tests look at sizes and layout
// rather than colours. No Mask is set even for tmMask; a caller that wants a valid one must add
// it, and the error test relies on its absence.
TDataStruct bitmapEntry(int32_t width, int32_t height, int bits, int16_t mode = tmCorner) {
    TDataStruct entry;
    entry.Bitmap = Bitmap(width, height, bits);
    entry.TransMode = mode;
    return entry;
}

// The bytes need not be a real PNG, because they are expected to pass through unread. Depth and
// size therefore come from the arguments alone, and the default 300 x 256 gives two sides that a
// directory byte cannot hold.
TDataStruct pngEntry(std::vector<uint8_t> bytes, uint8_t colorBits, uint16_t width = 300,
                     uint16_t height = 256) {
    TDataStruct entry;
    entry.DataType = kPngEntry;
    entry.TransMode = tmOriginal;
    entry.PngData = std::move(bytes);
    entry.ColorBits = colorBits;
    entry.Width = width;
    entry.Height = height;
    return entry;
}

// Entries follow the 6-byte header at 16 bytes each, so index 2 covers bytes 38 to 53. Nothing
// checks the range: the icon must really hold that entry, or the iterators run past its end.
std::vector<uint8_t> directoryEntry(const std::vector<uint8_t>& icon, size_t index) {
    const auto first = icon.begin() + static_cast<std::ptrdiff_t>(6 + 16 * index);
    return {first, first + 16};
}

// Binary mode keeps line-end bytes unchanged. A file that cannot be opened reads as empty, so
// callers must compare contents or size to notice one that is missing.
std::vector<uint8_t> readBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Three little-endian 16-bit fields: reserved 0, type 1 for an icon, and an image count of 0.
TEST(BuildIcon, EmptyListIsAHeaderAlone) {
    EntryList list;
    EXPECT_EQ(buildIcon(list), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));
}

// Each size is a 40-byte header, the colour table, the pixel rows and a 1-bit mask, with rows
// padded to 4 bytes. For 16x16 at 4 bits that is 40 + 16 * 4 + 16 * 8 + 16 * 4 = 296. The tmAlpha
// case is stored at 32 bits although its source has 24: 40 + 32 * 128 + 32 * 4 = 4264.
TEST(BuildIcon, DirectoryOfBitmapEntries) {
    const struct {
        const char* name;
        TDataStruct entry;
        std::vector<uint8_t> directoryStart;  // width, height, colours, reserved, planes, bits
        uint32_t bytes;
    } cases[] = {
        {"16x16 4-bit tmCorner", bitmapEntry(16, 16, 4), {16, 16, 16, 0, 1, 0, 4, 0}, 296},
        {"32x32 24-bit tmAlpha",
         bitmapEntry(32, 32, 24, tmAlpha),
         {32, 32, 0, 0, 1, 0, 32, 0},
         4264},
        {"1-bit", bitmapEntry(8, 8, 1), {8, 8, 2, 0, 1, 0, 1, 0}, 40 + 8 + 32 + 32},
        {"8-bit", bitmapEntry(4, 4, 8), {4, 4, 0, 0, 1, 0, 8, 0}, 40 + 1024 + 16 + 16},
        {"256x256", bitmapEntry(256, 256, 32), {0, 0, 0, 0, 1, 0, 32, 0}, 40 + 262144 + 8192},
        // Sizes the byte cannot hold read 0 (256, the most it can say), never their low 8 bits.
        {"300x20", bitmapEntry(300, 20, 1), {0, 20, 2, 0, 1, 0, 1, 0}, 40 + 8 + 800 + 800},
        {"20x257", bitmapEntry(20, 257, 1), {20, 0, 2, 0, 1, 0, 1, 0}, 40 + 8 + 2 * 4 * 257},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryList list;
        // The list gets a copy, because the table row is const and building changes entries.
        AddData(list, "entry", TDataStruct(c.entry));
        const std::vector<uint8_t> icon = buildIcon(list);
        EXPECT_EQ(u16At(icon, 4), 1);
        const std::vector<uint8_t> d = directoryEntry(icon, 0);
        EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 8), c.directoryStart);
        EXPECT_EQ(u32At(d, 8), c.bytes);
        // With a single entry the image starts right behind the header and directory, 6 + 16 = 22.
        EXPECT_EQ(u32At(d, 12), 22u);
        EXPECT_EQ(icon.size(), 22 + c.bytes);
    }
}

TEST(BuildIcon, PngEntriesAreStoredByteForByte) {
    const std::vector<uint8_t> png8 = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::vector<uint8_t> png4 = {0x89, 'P', 'N', 'G', 9};
    const std::vector<uint8_t> png32 = {0x89, 'P', 'N', 'G', 7, 7, 7, 7, 7};
    EntryList list;
    AddData(list, "a", pngEntry(png32, 32));
    AddData(list, "b", pngEntry(png8, 8, 16, 16));
    AddData(list, "c", pngEntry(png4, 4, 255, 48));
    AddData(list, "d", bitmapEntry(16, 16, 4));
    const std::vector<uint8_t> icon = buildIcon(list);
    EXPECT_EQ(u16At(icon, 4), 4);

    // Width and height as their headers say, 0 for 256 and more: readers choose an image by them.
    const struct {
        // A reference, so the vectors above must outlive this table; it lets the expected length
        // and bytes come from the same data that went into the list.
        const std::vector<uint8_t>& bytes;
        uint8_t width, height, colourCount, bitCount;
    } pngs[] = {{png32, 0, 0, 0, 32}, {png8, 16, 16, 0, 8}, {png4, 255, 48, 16, 4}};
    // Image data begins after four directory entries, at 70. Adding each PNG's length gives 70, 79
    // and 86 for the three, and 91 for the bitmap.
    uint32_t offset = 6 + 4 * 16;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t> d = directoryEntry(icon, i);
        EXPECT_EQ(d[0], pngs[i].width);
        EXPECT_EQ(d[1], pngs[i].height);
        // The colour count is 16 for the 4-bit image but 0 from 8 bits up, as 256 does not fit in
        // a byte.
        EXPECT_EQ(d[2], pngs[i].colourCount);
        EXPECT_EQ(d[3], 0);
        EXPECT_EQ(u16At(d, 4), 1);
        EXPECT_EQ(u16At(d, 6), pngs[i].bitCount);
        EXPECT_EQ(u32At(d, 8), pngs[i].bytes.size());
        EXPECT_EQ(u32At(d, 12), offset);
        EXPECT_TRUE(std::equal(pngs[i].bytes.begin(), pngs[i].bytes.end(), icon.begin() + offset));
        offset += static_cast<uint32_t>(pngs[i].bytes.size());
    }
    // The bitmap after the PNG entries starts right after their bytes.
    const std::vector<uint8_t> d = directoryEntry(icon, 3);
    EXPECT_EQ(u32At(d, 12), offset);
    // The image data opens with its own header's size, 40, which shows that the offset points at
    // the start of a bitmap image and not merely somewhere inside it.
    EXPECT_EQ(u32At(icon, offset), 40u);
    EXPECT_EQ(icon.size(), offset + 296);
}

// PNG entries need no composing and do not count, so three entries give two calls. A caller that
// sizes a progress display by the length of the list would never see it fill.
TEST(BuildIcon, ProgressRunsOncePerBitmapEntry) {
    EntryList list;
    AddData(list, "a", bitmapEntry(4, 4, 24));
    AddData(list, "b", pngEntry({1, 2, 3}, 32));
    AddData(list, "c", bitmapEntry(4, 4, 8, tmAlpha));
    int calls = 0;
    buildIcon(list, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

// buildIcon works on the caller's entries and leaves results in them: tmAlpha turns a 24-bit
// bitmap into a 32-bit one, a 24-bit mask becomes 1-bit, and MaskSize is filled in. Mask rows are
// padded to 4 bytes, so 16x16 gives 16 * 4 = 64 and 48x48 gives 48 * 8 = 384. PNG entries stay as
// they were.
TEST(BuildIcon, LeavesTheLastingEntryChanges) {
    EntryList list;
    AddData(list, "alpha", bitmapEntry(16, 16, 24, tmAlpha));
    TDataStruct masked = bitmapEntry(16, 16, 8, tmMask);
    masked.Mask = Bitmap(16, 16, 24);
    AddData(list, "mask", std::move(masked));
    AddData(list, "corner", bitmapEntry(48, 48, 4));
    AddData(list, "png", pngEntry({1, 2, 3}, 32));
    // Must be a copy taken before the build; a reference would compare the entry with itself.
    const TDataStruct pngBefore = GetData(list, 3);
    buildIcon(list);
    EXPECT_EQ(GetData(list, 0).Bitmap.bitCount(), 32);
    EXPECT_EQ(GetData(list, 0).MaskSize, 64);
    EXPECT_EQ(GetData(list, 1).Mask.bitCount(), 1);
    EXPECT_EQ(GetData(list, 1).Bitmap.bitCount(), 8);
    EXPECT_EQ(GetData(list, 2).MaskSize, 384);
    EXPECT_EQ(GetData(list, 3).PngData, pngBefore.PngData);
    EXPECT_EQ(GetData(list, 3).MaskSize, 0);
}

// The count is a 16-bit field and the offsets are 32-bit ones: a longer list would give a file
// whose directory lies. Entries past either limit are refused as they are appended, with the
// icon measured as its entries stand; the writer checks again, for settings changed since.
TEST(IconLimits, AreKeptAsEntriesAreAppendedAndWhenTheIconIsWritten) {
    EntryList many;
    for (int i = 0; i < 65535; ++i) {
        AddData(many, "p", pngEntry({1, 2, 3}, 32));
    }
    try {
        AddData(many, "p", pngEntry({1, 2, 3}, 32));
        ADD_FAILURE() << "no error";
    } catch (const ImageFormatError& e) {
        EXPECT_STREQ(e.what(), "アイコンに入れられる画像は 65535 個までです");
    }
    EXPECT_EQ(many.count(), 65535u);
    EXPECT_EQ(buildIcon(many).size(), 6 + 65535 * (16 + 3));

    // 8192 x 8192 at 1 bit takes 16 MiB (and 48 bytes) of an icon, and 264 MiB (and 40 bytes)
    // at 32 bits in tmAlpha: 15 of these fit in 4 GiB, not 16. Their pixels are never touched,
    // so they cost no memory.
    const auto large = [](int16_t mode) { return bitmapEntry(8192, 8192, 1, mode); };
    const auto refusesTooLarge = [](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& e) {
            EXPECT_STREQ(e.what(), "アイコンファイルが 4 GB を超えます");
        }
    };
    EntryList list;
    for (int i = 0; i < 15; ++i) {
        AddData(list, "a", large(tmAlpha));
    }
    refusesTooLarge([&] { AddData(list, "a", large(tmAlpha)); });
    EXPECT_EQ(list.count(), 15u);
    // A record changed through GetData, or a line deleted, is measured again: one entry at
    // 1 bit leaves room for a 16th.
    GetData(list, 0).TransMode = tmCorner;
    AddData(list, "a", large(tmAlpha));
    refusesTooLarge([&] { AddData(list, "a", large(tmAlpha)); });
    DeleteData(list, 15);
    AddData(list, "a", large(tmAlpha));
    EXPECT_EQ(list.count(), 16u);
    // Settings changed after loading are the writer's to check.
    GetData(list, 0).TransMode = tmAlpha;
    refusesTooLarge([&] { buildIcon(list); });
}

// m_dir refers to the path held by m_folder, and members are initialised in the order they are
// declared, so m_folder has to stay first.
class MakeIconTest : public ::testing::Test {
  protected:
    test::TempFolder m_folder;
    const fs::path& m_dir = m_folder.path();
};

TEST_F(MakeIconTest, WritesAndOverwritesTheFile) {
    const fs::path path = m_dir / "out.ico";
    // The old file is longer than the new one, 1000 bytes against 318, so any tail left behind by
    // overwriting would show up in the size.
    m_folder.write("out.ico", std::vector<uint8_t>(1000, 'x'));
    EntryList list;
    AddData(list, "a", bitmapEntry(16, 16, 4));
    MakeIcon(list, path);
    const std::vector<uint8_t> written = readBack(path);
    EXPECT_EQ(written.size(), 318u);
    // buildIcon runs here on a list that MakeIcon has already processed, so equality also requires
    // that the changes left in the entries do not alter a second result.
    EXPECT_EQ(written, buildIcon(list));

    EntryList empty;
    MakeIcon(empty, path);
    EXPECT_EQ(readBack(path), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));

    // PNG data is written from the entries themselves, between the composed parts.
    EntryList mixed;
    AddData(mixed, "p1", pngEntry({1, 2, 3}, 32));
    AddData(mixed, "b1", bitmapEntry(16, 16, 4));
    AddData(mixed, "p2", pngEntry({4, 5}, 8));
    // An entry without data still takes its 16 directory bytes and must not disturb the offsets
    // after it. The total is 102 + 3 + 296 + 2 + 0 + 1 + 264 = 668.
    AddData(mixed, "p3", pngEntry({}, 32));
    AddData(mixed, "p4", pngEntry({6}, 32));
    AddData(mixed, "b2", bitmapEntry(8, 8, 24));
    MakeIcon(mixed, path);
    const std::vector<uint8_t> mixedIcon = readBack(path);
    EXPECT_EQ(mixedIcon.size(), 6u + 6 * 16 + 3 + 296 + 2 + 0 + 1 + (40 + 8 * 24 + 8 * 4));
    EXPECT_EQ(mixedIcon, buildIcon(mixed));
}

// The file goes out in pieces: composed images gathered in a buffer that is written whenever it
// fills, small PNG entries copied into it, large ones written on their own. The bytes must come
// out in directory order whichever way each entry takes.
TEST_F(MakeIconTest, LargeAndSmallImagesComeOutInDirectoryOrder) {
    std::vector<uint8_t> largePng(100000);
    for (size_t i = 0; i < largePng.size(); ++i) {
        // i * 7 alone would repeat every 256 bytes; the slowly growing i / 251 shifts the pattern,
        // so a block written twice or in the wrong place does not go unnoticed.
        largePng[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    EntryList list;
    AddData(list, "b1", bitmapEntry(128, 128, 24));  // larger than the buffer by itself
    AddData(list, "p1", pngEntry({1, 2, 3}, 32));
    AddData(list, "big", pngEntry(largePng, 32));
    AddData(list, "b2", bitmapEntry(16, 16, 4));
    AddData(list, "p2", pngEntry({4, 5}, 8));
    for (int i = 0; i < 12; ++i) {  // many small images fill the buffer several times
        AddData(list, "b", bitmapEntry(48, 48, 32, tmAlpha));
    }
    const fs::path path = m_dir / "pieces.ico";
    MakeIcon(list, path);
    const std::vector<uint8_t> icon = readBack(path);
    EXPECT_EQ(icon, buildIcon(list));
    const std::vector<uint8_t> big = directoryEntry(icon, 2);
    ASSERT_EQ(u32At(big, 8), largePng.size());
    EXPECT_TRUE(std::equal(largePng.begin(), largePng.end(), icon.begin() + u32At(big, 12)));
    // Five entries and twelve from the loop make 17, so 16 is the last index. Its offset plus its
    // length must be exactly the file size, with nothing missing or left over.
    const std::vector<uint8_t> last = directoryEntry(icon, 16);
    EXPECT_EQ(icon.size(), u32At(last, 12) + u32At(last, 8));
}

// An error that one entry causes names its source file, and the image's number for an image of
// an icon or cursor file, so that the user can find it in a long list.
TEST_F(MakeIconTest, AnErrorWritesNoFile) {
    TDataStruct unwritable = bitmapEntry(4, 4, 32);
    // Red sits in the low byte here, the reverse of a 32-bit bitmap without masks.
    unwritable.Bitmap = Bitmap(4, 4, 32, ColourMasks{0xFF, 0xFF00, 0xFF0000});
    unwritable.FileName = "icons/old.ico";
    unwritable.ImageNumber = 3;
    TDataStruct maskless = bitmapEntry(4, 4, 24, tmMask);
    maskless.FileName = "pics/a b.bmp";
    const struct {
        const char* name;
        TDataStruct entry;
        std::string message;
        bool streamError;
    } cases[] = {
        {"unwritable layout", unwritable,
         "ファイル \"icons/old.ico\" の画像 3 "
         "をアイコンに書き込めません。画像フォーマットが不正です",
         false},
        {"tmMask without mask", maskless,
         "ファイル \"pics/a b.bmp\" "
         "の画像をアイコンに書き込めません。ストリームからの読み込みエラー",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryList list;
        // A good entry comes first, so the failure strikes when part of the icon could already
        // have been composed.
        AddData(list, "first", bitmapEntry(16, 16, 24));
        AddData(list, "bad", TDataStruct(c.entry));
        const fs::path absent = m_dir / "absent.ico";
        const fs::path existing = m_dir / "existing.ico";
        const std::string old = "old content";
        // Written anew for each case, so that one case cannot pass on what another left behind.
        m_folder.write("existing.ico",
                       std::span(reinterpret_cast<const uint8_t*>(old.data()), old.size()));
        for (const fs::path& path : {absent, existing}) {
            try {
                MakeIcon(list, path);
                ADD_FAILURE() << "no error";
            } catch (const StreamReadError& e) {
                EXPECT_TRUE(c.streamError);
                EXPECT_EQ(e.what(), c.message);
            } catch (const ImageFormatError& e) {
                EXPECT_FALSE(c.streamError);
                EXPECT_EQ(e.what(), c.message);
            }
        }
        EXPECT_FALSE(fs::exists(absent));
        const std::vector<uint8_t> kept = readBack(existing);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), old);
        // Nothing but the target was left in the folder.
        EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"existing.ico"});
    }
}

// The parent folder does not exist and MakeIcon must not create it. The message has to contain the
// path in UTF-8, whatever form the system uses for paths.
TEST_F(MakeIconTest, AnUncreatableFileIsAFileError) {
    EntryList list;
    AddData(list, "a", bitmapEntry(2, 2, 24));
    const fs::path path = m_dir / "no such folder" / "out.ico";
    try {
        MakeIcon(list, path);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(utf8FromPath(path)), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kestrova
