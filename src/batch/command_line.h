#pragma once
// The command line: long options before the operands. An argument that names an existing file
// or folder ends the options, so that every list file name keeps working; the first argument that
// does not start with "-" ends them too.
//
//   kestrova [--strict] [--relative-to-list] LISTFILE [OUTPUT.ico]
//   kestrova --list ICON | --check [--strict] ICON | --extract ICON FOLDER
//   kestrova --help | /? | --version

#include <string>
#include <vector>

#include "base/error.h"
#include "batch/batch_options.h"

namespace kestrova {

enum class Action { kCompile, kHelp, kVersion, kList, kCheck, kExtract };

struct Command {
    Action action = Action::kCompile;
    BatchOptions options;
    /// What follows the options: LISTFILE and OUTPUT (and any further arguments, which a batch run
    /// ignores), ICON, or ICON and FOLDER.
    std::vector<std::string> operands;
};

/// A command line that asks for nothing the program does. Its message names the argument at fault
/// and points to --help; the program then ends with kUsageExitCode, having done nothing.
class UsageError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "UsageError"; }
};

inline constexpr int kUsageExitCode = 2;

/// Reads the arguments after the program's name (UTF-8, at least one). Throws UsageError.
Command parseCommandLine(const std::vector<std::string>& args);

}  // namespace kestrova
