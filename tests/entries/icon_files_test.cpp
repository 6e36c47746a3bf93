// Icon and cursor files that other tools wrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entries/icon_reader.h"
#include "icon/make_icon.h"

namespace kestrova {
namespace {

// "bmp" and the bit depth for a bitmap entry, "png" and ColorBits for a PNG entry.
std::string kinds(EntryList& list) {
    std::string text;
    for (size_t i = 0; i < list.count(); ++i) {
        const TDataStruct& entry = GetData(list, i);
        // The depth of a PNG entry comes from ColorBits because its Bitmap is empty.
        text += entry.DataType == kPngEntry ? "png" + std::to_string(entry.ColorBits)
                                            : "bmp" + std::to_string(entry.Bitmap.bitCount());
        text += ' ';
    }
    return text;
}

TEST(IconFiles, LoadFilesOfOtherToolsAndRecompileThem) {
    // Every entry adds a trailing space, so the expected strings end in one too. In a cursor's
    // directory the hotspot's y stands where an icon has the bit count, hence png5.
    const struct {
        const char* file;
        const char* kinds;
    } cases[] = {
        {"clang_bugcatcher.ico", "bmp4 "},
        {"icotool_depths.ico", "bmp1 bmp4 bmp8 bmp24 bmp32 "},
        {"icotool_png.ico", "bmp4 png32 "},
        {"icotool_hotspot.cur", "bmp4 png5 "},
        {"pillow_png.ico", "png32 png32 png32 "},
        {"pillow_bmp.ico", "bmp32 bmp32 "},
        {"imagemagick.ico", "bmp32 bmp32 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(KESTROVA_TEST_DATA) + "/icons/" + c.file;
        EntryList list;
        int counter = 0;
        readIconFile({path}, list, counter);
        EXPECT_EQ(kinds(list), c.kinds);
        for (size_t i = 0; i < list.count(); ++i) {
            const TDataStruct& entry = GetData(list, i);
            // Comparing the two conditions checks both directions: a PNG entry must have no mask,
            // and a bitmap entry must have one.
            EXPECT_EQ(entry.DataType == kPngEntry, entry.Mask.empty());
        }

        const std::vector<uint8_t> icon = buildIcon(list);
        EntryList again;
        // The bytes come from memory and the path only labels the entries. Just the count is
        // compared, since depths may change: a 24-bit image with alpha is written back as 32-bit.
        readIconImages(icon, {path}, again, counter);
        EXPECT_EQ(again.count(), list.count());
    }
}

}  // namespace
}  // namespace kestrova
