#pragma once
// What every program does with its arguments, whatever the system's entry point: the window
// without arguments, --help and --version, or the batch run. The programs differ only in how they
// reach the window, the save dialog and the user; each one's entry point says how.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace kestrova {

struct ProgramWindow {
    /// Runs the interactive window; returns the exit code. Throws Error when the window cannot
    /// be reached.
    std::function<int()> showMainWindow;
    /// Where the save dialog is in a program of its own, which runs the whole command: hands a
    /// batch run that will ask for the icon's name over to it before any work is done (the
    /// program would load the sources again) and returns its exit code, or never returns where
    /// the program takes this process over; throws Error when the program cannot be started.
    /// Empty where this program shows the dialog itself.
    std::function<int()> handOverDialogRun;
    /// Shows the icon save dialog; nothing when the user cancels. Throws Error when the dialog
    /// cannot be reached or shown (for instance without a display).
    AskIconName askIconName;
    /// Shows the user the line that reports a batch run's error.
    ReportError reportError;
};

/// Runs the program for `args`, the arguments after the program's name in UTF-8. Returns the exit
/// code.
int start(const std::vector<std::string>& args, const ProgramWindow& window);

/// Writes a batch run's error line to standard error.
void reportOnStandardError(const std::string& line);

}  // namespace kestrova
