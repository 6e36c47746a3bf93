#pragma once
// Start-up and the batch run, kept apart from main() so that tests call them without a process.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"

namespace kestrova {

/// Asks for the output icon's name; returns nothing when the user cancels. Throws when no
/// dialog can be shown.
using AskIconName = std::function<std::optional<std::string>()>;

/// Receives the line that reports an error: "kestrova: KIND: MESSAGE" and a line break.
using ReportError = std::function<void(const std::string& line)>;

/// The line that reports an error of kind `kind` (the error class's name) to the user.
std::string errorLine(std::string_view kind, std::string_view message);

/// The batch run for arguments (UTF-8, program name excluded, at least one): the list file, the
/// output and any further ones, which are ignored. An error is reported to `report` as one line
/// naming its kind and message. Returns the exit code.
int runBatch(const std::vector<std::string>& args, const ReportError& report,
             const AskIconName& ask, const BatchOptions& options = {});

}  // namespace kestrova
