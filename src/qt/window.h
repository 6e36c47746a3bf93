#pragma once
// What a program asks of the Qt window: the interactive run, and the icon's save dialog for a batch
// run without an output argument. Each call makes the application object it needs, from the
// program's own arguments, and text is UTF-8.

#include <optional>
#include <string>

namespace kestrova::qt {

/// Shows the main window and runs until it is closed; returns the exit code. Without a display,
/// says so on standard error and returns 1.
int showMainWindow(int argc, char** argv);

/// The icon's save dialog, shown by the main window object, which is created but never shown:
/// the chosen path, or nothing when the user cancelled. Throws Error when no display is available.
std::optional<std::string> askIconName(int argc, char** argv);

}  // namespace kestrova::qt
