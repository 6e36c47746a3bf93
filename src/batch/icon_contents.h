#pragma once
// What an icon or cursor file holds, as the command-line tools (--list, --check, --extract) show
// it: every entry of its directory with the directory's own bytes, and the images as the icon
// reader reads them when a batch run loads the file.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "batch/windows_icon_choice.h"
#include "entries/entry_list.h"

namespace kestrova {

/// One image: its directory entry and, when the reader has read it, what the image itself says.
struct IconImageFacts {
    int number = 0;         // from 1, in directory order
    uint8_t widthByte = 0;  // 0 means 256 or more
    uint8_t heightByte = 0;
    uint8_t colourByte = 0;
    uint16_t planes = 0;    // a cursor's hotspot x
    uint16_t bitCount = 0;  // a cursor's hotspot y
    uint32_t bytes = 0;

    /// The reader's entry of the image; nullptr when the image was not read.
    const TDataStruct* entry = nullptr;
    bool png = false;
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;  // bits per pixel: a bitmap's bit count, a PNG's bit depth times its channels
    /// A bitmap's info header height, which counts the XOR and AND rows together.
    std::optional<int32_t> headerHeight;
};

struct IconContents {
    bool hasHeader = false;  // false for a file shorter than the 6-byte header
    uint16_t reserved = 0;
    uint16_t type = 0;  // 1 icon, 2 cursor
    uint16_t count = 0;
    /// The directory entries that the file holds, at most `count`.
    std::vector<IconImageFacts> images;
    /// The images the reader read, in directory order, up to the first it refused.
    EntryList entries;
    /// Why the reader stopped, when it did, and the image it stopped at (nothing when the fault is
    /// in the header or the directory as a whole).
    std::exception_ptr failure;
    std::string failureMessage;
    std::optional<int> failedImage;

    bool isCursor() const { return type == 2; }
};

/// What Windows' rule for the image it draws reads of the directory.
std::vector<DirectorySize> directorySizes(const IconContents& contents);

/// Reads the file at `path` (UTF-8, named so in messages). A file the reader refuses is still
/// described as far as it is read; only a file that cannot be read at all throws FileError.
IconContents readIconContents(const std::string& path);

}  // namespace kestrova
