#pragma once
// The way to the window and the save dialog, and to the user with a batch run's error. On Linux
// the batch executable leaves the window out, so that a batch run never loads Qt: it is a program
// of its own beside it (kestrova_window), which takes the process over. On Windows the window is
// linked into the GUI program kestrova.exe; the console program kestrova.com beside it runs batch
// runs itself and starts kestrova.exe for the window and the dialog.

#include <optional>
#include <string>

namespace kestrova {

/// Runs the interactive window; returns the exit code. Throws Error when the window cannot be
/// reached.
int runWindowModule(int argc, char** argv);

/// Where the save dialog is in a program of its own, which runs the whole command, hands a batch
/// run that will ask for the icon's name over to it before any work is done (the program would
/// load the sources again) and gives its exit code, or never returns where the program takes
/// this process over; throws Error when the program cannot be started. Nothing where the dialog
/// is shown from this process.
std::optional<int> handOverDialogRun(int argc, char** argv);

/// Shows the icon save dialog; nothing when the user cancels. Throws Error when the dialog cannot
/// be reached or shown (for instance without a display).
std::optional<std::string> askIconNameThroughModule(int argc, char** argv);

/// Shows the user the line that reports a batch run's error: on standard error, or in an error
/// box where a program without a console has nowhere to write it.
void reportError(const std::string& line);

}  // namespace kestrova
