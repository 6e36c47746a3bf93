// Windows' own pick, user32's LookupIconIdFromDirectoryEx, against windowsIconChoice: on many
// directories of sizes and depths near each other and at the sizes the shell asks for, on this
// display and on a monochrome one. Built for Windows only, and run under Wine.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "batch/icon_listing.h"
#include "batch/windows_icon_choice.h"

namespace kestrova {
namespace {

// The directory of an icon built into a program (a group icon resource): the file's header and
// 14-byte entries that end in a resource id where a file's entry has the image's offset. Entry i
// gets id i + 1, so that 0 means that nothing was picked.
std::vector<uint8_t> resourceDirectory(const std::vector<DirectorySize>& directory) {
    std::vector<uint8_t> bytes;
    const auto put16 = [&](uint32_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(0);
    put16(1);
    put16(static_cast<uint32_t>(directory.size()));
    for (size_t i = 0; i < directory.size(); ++i) {
        bytes.insert(bytes.end(), {directory[i].widthByte, directory[i].heightByte, 0, 0});
        put16(1);
        put16(directory[i].bitCount);
        put16(1000);
        put16(0);
        put16(static_cast<uint32_t>(i + 1));
    }
    return bytes;
}

std::optional<size_t> user32Choice(const std::vector<DirectorySize>& directory, int width,
                                   int height, UINT flags) {
    std::vector<uint8_t> bytes = resourceDirectory(directory);
    const int id = LookupIconIdFromDirectoryEx(bytes.data(), TRUE, width, height, flags);
    return id == 0 ? std::nullopt : std::optional<size_t>(id - 1);
}

int displayBits() {
    const HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

TEST(WindowsIconChoiceUnderWindows, PicksWhatUser32Picks) {
    // Sizes and depths close together, so that ties and near ties are common.
    const uint8_t sizes[] = {0, 1, 15, 16, 17, 20, 24, 31, 32, 33, 48, 64, 96, 128, 200, 255};
    const uint16_t depths[] = {0, 1, 4, 8, 16, 24, 32, 33};
    std::mt19937 random(20240611);
    const auto pick = [&](const auto& values) {
        return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
    };
    const int bits = displayBits();
    for (int round = 0; round < 3000; ++round) {
        std::vector<DirectorySize> directory(std::uniform_int_distribution<size_t>(0, 8)(random));
        for (DirectorySize& entry : directory) {
            entry.widthByte = pick(sizes);
            // Mostly square, as icons are.
            entry.heightByte = random() % 4 == 0 ? pick(sizes) : entry.widthByte;
            entry.bitCount = pick(depths);
        }
        std::vector<std::pair<int, int>> requests;
        for (const int side : kShellIconSizes) {
            requests.emplace_back(side, side);
        }
        requests.emplace_back(std::uniform_int_distribution<int>(1, 300)(random),
                              std::uniform_int_distribution<int>(1, 300)(random));
        for (const auto& [width, height] : requests) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << width << "x" << height);
            ASSERT_EQ(windowsIconChoice(directory, width, height, bits),
                      user32Choice(directory, width, height, LR_DEFAULTCOLOR));
            ASSERT_EQ(windowsIconChoice(directory, width, height, 1),
                      user32Choice(directory, width, height, LR_MONOCHROME));
        }
    }
}

// The listing states its picks for the display every Windows has today.
TEST(WindowsIconChoiceUnderWindows, TheDisplayHasTheDepthTheListingAssumes) {
    EXPECT_EQ(displayBits(), kDisplayBits);
}

}  // namespace
}  // namespace kestrova
