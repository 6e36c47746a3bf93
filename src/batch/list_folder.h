#pragma once
// Lists whose relative paths are taken from the list file's folder (--relative-to-list), so that a
// build can run them from any folder.

#include <filesystem>
#include <string>

#include "entries/list_lines.h"

namespace kestrova {

/// The text of `lines`, one line after another each ended by LF, with each relative source path
/// joined to the folder of `list`. A line whose path is absolute, a line without fields, and every
/// line of a list given without a folder, stay as they are; the others are written anew with each
/// field quoted, which loading reads as the same fields. The text costs about what the lines do.
std::string textRelativeToList(const std::filesystem::path& list, ListLines lines);

}  // namespace kestrova
