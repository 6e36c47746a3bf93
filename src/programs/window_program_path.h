#pragma once
// Where the batch executable finds the window program (kestrova_window) on systems where the
// window is a program of its own: only in places fixed relative to the executable itself, never
// in the current folder or on the PATH, so that no folder a user happens to be in can slip
// another program in.

#include <filesystem>

namespace kestrova {

inline constexpr const char* kWindowProgramName = "kestrova_window";

/// The window program for the executable at `executable` (an absolute path): beside it, as in
/// the build tree, or else in the installed layout's folder for helper programs
/// (`../libexec/kestrova/` from the executable's folder). When neither exists, the path beside
/// it, so that starting it reports the program as missing.
std::filesystem::path findWindowProgram(const std::filesystem::path& executable);

}  // namespace kestrova
