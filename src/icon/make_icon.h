#pragma once
// The icon writer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "entries/entry_list.h"
#include "os/file_io.h"

namespace kestrova {

/// Called once per bitmap entry while the icon's data are composed; the window passes one that
/// processes pending events.
using ProgressCallback = std::function<void()>;

/// The bytes of the icon file for `list`: header, directory, then each entry's image data.
/// Leaves the lasting changes on entries that composition makes (MaskSize, 24-bit tmAlpha
/// bitmaps made 32-bit, tmMask masks made 1-bit).
std::vector<uint8_t> buildIcon(EntryList& list, const ProgressCallback& progress = {});

/// Builds the icon and writes it to `path` in one replacing write.
void MakeIcon(EntryList& list, const std::filesystem::path& path,
              const ProgressCallback& progress = {});
/// The same through `output`, passing over the PNG files written into it ahead while they were
/// checked (LoadOptions::iconOutput).
void MakeIcon(EntryList& list, ReplacingWrite& output, const ProgressCallback& progress = {});

}  // namespace kestrova
