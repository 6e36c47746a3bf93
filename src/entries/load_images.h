#pragma once
// LoadImages: turns list lines into entries.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entries/entry_list.h"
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
    /// count of sources and their size make worthwhile. 0 reads them on the calling thread.
    std::optional<size_t> workers;
    /// The icon that the entries are written to next, if known: where every source is a PNG
    /// file, the place of each one's bytes in it is known before it is read, and the files left
    /// in place are copied there as they are checked (MakeIcon then passes over them).
    ReplacingWrite* iconOutput = nullptr;
};

/// Reads each list line in order and appends the entries it yields to `list`. Lines without
/// fields, naming no existing file, or with an extension other than .bmp, .png, .ico or .cur
/// are passed over silently. The first error ends the call; entries appended before it stay.
/// The sources are read and checked on several threads where that pays.
void LoadImages(const std::vector<std::string>& lines, EntryList& list,
                const LoadOptions& options = {});

/// The files that LoadImages reads for `lines`, in order.
std::vector<std::filesystem::path> sourceFiles(const std::vector<std::string>& lines);

/// One step of LoadImages on a source whose bytes are read already: `fields` is its list line
/// split into fields, and the extension of fields[0] (.bmp, .png, .ico or .cur, in any case)
/// says how `bytes` are decoded; other extensions add nothing. `imageCounter` numbers the images
/// of icon files and the PNG files after them, as across the lines of one LoadImages call.
void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter);

}  // namespace kestrova
