#pragma once
// LoadImages: turns list lines into entries.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entries/entry_list.h"
#include "entries/list_lines.h"

namespace kestrova {

/// Where PNG entries keep their files' bytes: in memory, or, for large files, left in the file
/// they were checked in (see PngImage::validateFile), to be copied from it when the icon is
/// written. The window keeps them in memory, since its entries outlive any change another program
/// may make to a file; a batch run, which writes the icon right after loading, leaves them.
enum class PngFileAccess { kHold, kLeaveLargeInPlace };

/// Reads each list line in order and appends the entries it yields to `list`. Lines without
/// fields, with an extension other than .bmp, .png, .ico or .cur, or whose path does not exist
/// or names a folder or another kind of file than a regular one, are passed over silently; a
/// path that may exist but cannot be looked at (a folder on the way that may not be searched, a
/// name too long, a loop of links) is an error, as a file that cannot be opened is. The first
/// error ends the call, an entry past the icon's limits (icon_size.h) too; entries appended
/// before it stay, and the lines after it are not looked at.
void LoadImages(ListLines lines, EntryList& list, PngFileAccess pngAccess = PngFileAccess::kHold);
void LoadImages(const std::vector<std::string>& lines, EntryList& list,
                PngFileAccess pngAccess = PngFileAccess::kHold);

/// Whether LoadImages reads a file for `line` (or reports the file as unreachable): false for a
/// line that it passes over without a word.
bool namesSource(std::string_view line);

/// Calls `visit` with the path of each line of `lines` that names a file of a kind LoadImages
/// loads, in order, whether or not the file exists: all the files LoadImages may read for them.
void forEachSourcePath(ListLines lines,
                       const std::function<void(const std::filesystem::path&)>& visit);

/// One step of LoadImages on a source whose bytes are read already: `fields` is its list line
/// split into fields, and the extension of fields[0] (.bmp, .png, .ico or .cur, in any case)
/// says how `bytes` are decoded; other extensions add nothing. `imageCounter` numbers the images
/// of icon files and the PNG files after them, as across the lines of one LoadImages call.
void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter);

}  // namespace kestrova
