#pragma once
// What the wmain of both Windows programs does: the command line, which Windows hands over as wide
// text, as UTF-8 arguments for start(), and the console set to show UTF-8 while the program runs.

#include <string>
#include <vector>

#include "programs/start.h"

namespace kestrova {

/// The arguments after the program's name, as UTF-8.
std::vector<std::string> utf8Arguments(int argc, wchar_t** wargv);

/// Runs start() for the arguments after the program's name; returns the exit code.
int startFromWmain(int argc, wchar_t** wargv, const ProgramWindow& window);

}  // namespace kestrova
