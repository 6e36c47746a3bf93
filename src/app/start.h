#pragma once
// What the program does with its arguments, whatever the system's entry point.

#include <string>
#include <vector>

namespace kestrova {

/// Runs the program: the window without arguments, --help and --version, a tool for one icon, or
/// the batch run. `argv` is the process's own (for handing the window over); `args` are the
/// arguments after the program's name, in UTF-8. Returns the exit code.
int start(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace kestrova
