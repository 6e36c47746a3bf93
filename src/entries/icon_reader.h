#pragma once
// Reading the images of an icon or cursor file into entries.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "entries/entry_list.h"

namespace kestrova {

/// Appends one entry per image of the icon or cursor file `fields[0]` to `list`, applying the
/// list line's fields 1 and 2 to its bitmap images. `imageCounter` is left at the number of
/// images read. Throws ImageFormatError (naming the file) for a file that lies about its size.
void readIconFile(const std::vector<std::string>& fields, EntryList& list, int& imageCounter);

/// The same for a file whose bytes are already in memory; `fields[0]` still names it in the
/// entries and in errors.
void readIconImages(std::span<const uint8_t> file, const std::vector<std::string>& fields,
                    EntryList& list, int& imageCounter);

}  // namespace kestrova
