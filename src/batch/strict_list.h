#pragma once
// The checks of a strict batch run (--strict): what an ordinary run passes over without a word
// (a missing list file, a line that names nothing it can load, a list that loads no image) is an
// error naming the list file and the line, raised before the icon is written.

#include <filesystem>
#include <string>

#include "entries/entry_list.h"
#include "entries/list_lines.h"

namespace kestrova {

/// Throws ListFileError when `list` is missing or is not a file.
void requireListFile(const std::filesystem::path& list);

/// Throws ListFileError for the first line that has fields but names no file that loading reads:
/// a missing path, a folder, a file of another kind. Empty lines are allowed.
void requireLoadableLines(const std::filesystem::path& list, ListLines lines);

/// Throws ListFileError when loading the list gave no entry.
void requireEntries(const std::filesystem::path& list, const EntryList& entries);

}  // namespace kestrova
