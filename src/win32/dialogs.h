#pragma once
// The common dialogs behind the window's requests: open (several files), save (asks before it
// replaces a file), colour, and the error box.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "form/file_requests.h"
#include "imaging/colour.h"

namespace kestrova::win32 {

/// GetOpenFileNameW for several files: the full paths chosen, or nothing when cancelled. The
/// filter the user chose last is left in `request`.
std::optional<std::vector<std::string>> openFilesDialog(HWND owner, OpenRequest& request);

/// GetSaveFileNameW: the chosen full path, or nothing when cancelled.
std::optional<std::string> saveFileDialog(HWND owner, const SaveRequest& request);

/// ChooseColorW opened with `initial`: the confirmed colour, or nothing when cancelled.
std::optional<Colour> colourDialog(HWND owner, Colour initial);

/// MessageBoxW with a stop icon and OK, captioned with the application title.
void errorBox(HWND owner, const std::string& text);

/// A filter "text|pattern|text|pattern" as the dialogs take it: each part ended by a NUL, the
/// whole by a second one.
std::wstring dialogFilter(const std::string& filter);

/// The names in a multiple-selection answer of GetOpenFileNameW ("folder\0name\0name\0\0", or a
/// full path and "\0\0" for one file), as full paths.
std::vector<std::string> chosenFiles(const wchar_t* answer);

}  // namespace kestrova::win32
