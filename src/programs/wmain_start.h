#pragma once
// What the wmain of both Windows programs does: the command line, which Windows hands over as wide
// text, as UTF-8 arguments for start(), and the console set to show UTF-8 while the program runs.

#include "programs/start.h"

namespace kestrova {

/// Runs start() for the arguments after the program's name; returns the exit code.
int startFromWmain(int argc, wchar_t** wargv, const ProgramWindow& window);

}  // namespace kestrova
