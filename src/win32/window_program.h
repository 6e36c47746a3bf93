#pragma once
// What the program asks of the Win32 window: the interactive run, and the save dialog of a batch
// run without an output argument.

#include <optional>
#include <string>

namespace kestrova::win32 {

/// Shows the main window and runs the message loop until the window is closed; returns the exit
/// code.
int runMainWindow();

/// The icon's save dialog, shown by the main window object, which is created but never shown:
/// the chosen path, or nothing when the user cancelled.
std::optional<std::string> askIconName();

}  // namespace kestrova::win32
