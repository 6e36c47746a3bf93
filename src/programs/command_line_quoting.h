#pragma once
// A Windows command line that hands arguments to another program unchanged. Windows passes a
// program one line of text, which its C runtime (and CommandLineToArgvW) splits into arguments
// again: each argument is quoted so that this splitting gives back exactly the same arguments.

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

/// The command line, in UTF-8, that starts `program` with `args`: the program's name in quotes,
/// taken as it is (a Windows file name holds no quote), then each argument, quoted where it is
/// empty or holds a blank, a tab or a quote, with backslashes doubled where they come before a
/// quote and each quote in it escaped.
std::string quotedCommandLine(std::string_view program, const std::vector<std::string>& args);

}  // namespace kestrova
