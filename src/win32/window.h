#pragma once
// What a program asks of the Win32 window: the interactive run, and the icon's save dialog for a
// batch run without an output argument. Text is UTF-8.

#include <optional>
#include <string>

namespace kestrova::win32 {

/// Shows the main window and runs the message loop until the window is closed; returns the exit
/// code.
int showMainWindow();

/// The icon's save dialog, shown by the main window object, which is created but never shown:
/// the chosen path, or nothing when the user cancelled.
std::optional<std::string> askIconName();

}  // namespace kestrova::win32
