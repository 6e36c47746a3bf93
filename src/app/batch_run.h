#pragma once
// Start-up and the batch run, kept apart from main() so that tests call them without a process.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

/// Asks for the output icon's name; returns nothing when the user cancels. Throws when no
/// dialog can be shown.
using AskIconName = std::function<std::optional<std::string>()>;

/// The batch run for arguments (UTF-8, program name excluded, at least one). Errors are reported
/// on `err` as one line naming their kind and message. Returns the exit code.
int runBatch(const std::vector<std::string>& args, std::ostream& err, const AskIconName& ask);

}  // namespace kestrova
