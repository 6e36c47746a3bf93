#pragma once
// Reading the images of an icon or cursor file into entries.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "entries/entry_list.h"

namespace kestrova {

/// Appends one entry per image of the icon or cursor file `fields[0]` to `list`, applying the
/// list line's fields 1 and 2 to its bitmap images. `imageCounter` is left at the number of
/// images read. Throws ImageFormatError (naming the file) for a file that lies about its size.
void readIconFile(const std::vector<std::string>& fields, EntryList& list, int& imageCounter);

/// What reading the images of an icon or cursor file uses of it: its length, its first bytes
/// (header and directory) and the data of each image the directory places inside the file, in
/// directory order, without the bytes between or after them: a small icon in a large file costs
/// what its images cost.
struct IconFileParts {
    uint64_t size = 0;
    std::vector<uint8_t> directory;
    std::vector<std::vector<uint8_t>> images;
};

/// Reads those parts of the file at `path`, up to the first directory entry that readIconImages
/// refuses; it is readIconImages that reports the fault. Throws FileError when the file cannot
/// be read.
IconFileParts readIconFileParts(const std::filesystem::path& path);

/// The same as readIconFile for parts read before.
void readIconImages(const IconFileParts& parts, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter);

/// The same for a file whose bytes are already in memory; `fields[0]` still names it in the
/// entries and in errors.
void readIconImages(std::span<const uint8_t> file, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter);

}  // namespace kestrova
