#pragma once
// --list: one line per image of an icon or cursor file, then, for an icon, which image Windows
// draws at each size the shell asks for.

#include <array>
#include <string>

#include "batch/icon_contents.h"

namespace kestrova {

/// The sizes Windows asks icons for: the shell's small and large icons and its views at display
/// scaling from 100 to 200 %.
inline constexpr std::array<int, 10> kShellIconSizes{16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

/// The directory's width or height byte for an image side: 0 for 256 pixels and more.
uint8_t directorySizeByte(int32_t side);
/// The directory's colour byte for a depth: the palette's size below 8 bits, else 0.
uint8_t directoryColourByte(int bits);

/// The listing of `contents`, as --list prints it.
std::string iconListing(const IconContents& contents);

}  // namespace kestrova
