#pragma once
// The command-line tools for one icon or cursor file: --list, --check and --extract.

#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "batch/command_line.h"

namespace kestrova {

/// Receives what a tool prints on standard output.
using WriteOutput = std::function<void(const std::string& text)>;

/// Runs the tool that `command` names (its action is kList, kCheck or kExtract). An error that
/// ends the tool is reported to `report` as one line, as a batch run reports it. Returns the exit
/// code: 0, or 1 after an error or a failed check.
int runIconTool(const Command& command, const WriteOutput& out, const ReportError& report);

}  // namespace kestrova
