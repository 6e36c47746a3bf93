#pragma once
// The way to the window and the save dialog, which the batch executable leaves out so that a
// batch run never loads Qt. On Windows they are in a module beside the executable
// (kestrova_ui.dll), loaded on demand. Elsewhere they are in a program of their own beside it
// (kestrova_window), which takes the process over: loading Qt's libraries would cost a batch run
// more than its whole work.

#include <optional>
#include <string>

namespace kestrova {

/// Runs the interactive window; returns the exit code. Throws Error when the window cannot be
/// reached.
int runWindowModule(int argc, char** argv);

/// Where the save dialog is in a program of its own, which runs the whole command, hands a batch
/// run that will ask for the icon's name over to it before any work is done (the program would
/// load the sources again) and never returns; throws Error when the program cannot be started.
/// Does nothing where the dialog is shown from this process.
void handOverDialogRun(int argc, char** argv);

/// Shows the icon save dialog; nothing when the user cancels. Throws Error when the dialog cannot
/// be reached or shown (for instance without a display).
std::optional<std::string> askIconNameThroughModule(int argc, char** argv);

}  // namespace kestrova
