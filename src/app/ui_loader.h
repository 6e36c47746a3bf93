#pragma once
// The way to the window and the save dialog, which the batch executable leaves out so that a
// batch run never loads Qt. On Windows they are in a module beside the executable
// (kestrova_ui.dll), loaded on demand. Elsewhere they are in a program of their own beside it
// (kestrova_window), which takes the process over; the batch executable is then linked
// statically, which a process that loads Qt could not be.

#include <optional>
#include <string>

namespace kestrova {

/// Runs the interactive window; returns the exit code. Throws Error when the window cannot be
/// reached.
int runWindowModule(int argc, char** argv);

/// Shows the icon save dialog; nothing when the user cancels. Throws Error when the dialog cannot
/// be reached or shown (for instance without a display). Where the dialog is in a program of its
/// own, that program runs the whole command again and never returns here: nothing has been
/// written before the dialog, and the program reports the same errors in the same order.
std::optional<std::string> askIconNameThroughModule(int argc, char** argv);

}  // namespace kestrova
