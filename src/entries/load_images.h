#pragma once
// LoadImages: turns list lines into entries.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entries/entry_list.h"
#include "entries/list_lines.h"
#include "os/file_io.h"

namespace kestrova {

/// Where PNG entries keep their files' bytes: in memory, or, for large files, left in the file
/// they were checked in (see PngImage::validateFile), to be copied from it when the icon is
/// written. The window keeps them in memory, since its entries outlive any change another program
/// may make to a file; a batch run, which writes the icon right after loading, leaves them.
enum class PngFileAccess { kHold, kLeaveLargeInPlace };

/// How LoadImages goes about its work. Nothing here changes the entries it appends or the error
/// it ends with.
struct LoadOptions {
    PngFileAccess pngAccess = PngFileAccess::kHold;
    /// Called on the calling thread every 50 ms while it waits for sources being read on other
    /// threads, and before each source it reads itself: the window lets its pending events run
    /// there, so that it repaints.
    std::function<void()> whileWaiting;
    /// Threads that read and check the sources; by default as many as the usable cores, the
    /// sources and their size make worthwhile. 0 reads them on the calling thread.
    std::optional<size_t> workers;
    /// The icon that the entries are written to next, if known: where every source is a PNG
    /// file, the place of each one's bytes in it is known before it is read, and the files left
    /// in place are copied there as they are checked (MakeIcon then passes over them).
    ReplacingWrite* iconOutput = nullptr;
};

/// Reads each list line in order and appends the entries it yields to `list`. Lines without
/// fields, with an extension other than .bmp, .png, .ico or .cur, or whose path does not exist
/// or names a folder or another kind of file than a regular one, are passed over silently; a
/// path that may exist but cannot be looked at (a folder on the way that may not be searched, a
/// name too long, a loop of links) is an error, as a file that cannot be opened is. The first
/// error ends the call, an entry past the icon's limits (icon_size.h) too; entries appended
/// before it stay, and the lines after it are not looked at (save that, to write PNG files into
/// `options.iconOutput` ahead, the lines are looked at first for whether all are PNG files). The
/// sources are read and checked on several threads where that pays.
void LoadImages(ListLines lines, EntryList& list, const LoadOptions& options = {});
void LoadImages(const std::vector<std::string>& lines, EntryList& list,
                const LoadOptions& options = {});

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
