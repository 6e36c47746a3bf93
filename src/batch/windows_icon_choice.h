#pragma once
// Which image of an icon Windows draws when it asks for a given size: the rule of user32's
// LookupIconIdFromDirectoryEx, which the shell and LoadImage apply to an icon built into a
// program, where only the icon's directory counts (its size bytes and bit count), never the
// images themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrova {

/// What the rule reads of one directory entry.
struct DirectorySize {
    uint8_t widthByte = 0;  // both bytes 0 mean 256 x 256
    uint8_t heightByte = 0;
    uint16_t bitCount = 0;
};

/// The colour depth of every display Windows runs on today.
inline constexpr int kDisplayBits = 32;

/// The index of the entry Windows picks for a `width` x `height` request on a display of
/// `displayBits` bits: the first of the entries nearest in size (the sum of the differences in
/// width and height), and among those that differ from the request exactly as that one does, the
/// first nearest in bit count. Nothing for an empty directory.
std::optional<size_t> windowsIconChoice(std::span<const DirectorySize> directory, int width,
                                        int height, int displayBits = kDisplayBits);

}  // namespace kestrova
